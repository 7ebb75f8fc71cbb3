<?xml version="1.0" encoding="UTF-8"?>
<!--
  An implementation stylesheet of this case's own: whatever the schema, the compiled stylesheet
  writes two messages with a line of white space only between them, which the bundled skeletons
  never write (they normalise every message).
-->
<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:axsl="urn:x-zantor:xslt-alias">
  <xsl:namespace-alias stylesheet-prefix="axsl" result-prefix="xsl"/>
  <xsl:template match="/">
    <axsl:stylesheet version="2.0">
      <axsl:output method="text"/>
      <axsl:template match="/">
        <axsl:text>/order[1]: the first message&#10; &#9; &#10;/order[1]: the second message&#10;</axsl:text>
      </axsl:template>
    </axsl:stylesheet>
  </xsl:template>
</xsl:stylesheet>
