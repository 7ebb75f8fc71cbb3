<!ELEMENT title (#PCDATA)>
<!ELEMENT para (#PCDATA | emphasis)*>
<!ELEMENT emphasis (#PCDATA)>
