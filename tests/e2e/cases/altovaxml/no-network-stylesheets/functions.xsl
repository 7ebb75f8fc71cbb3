<xsl:stylesheet version="3.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:err="http://www.w3.org/2005/xqt-errors">
  <!-- Each function that reads (or writes) an address, on each remote form of forms.xml. -->
  <xsl:output method="text"/>
  <xsl:template match="/">
    <xsl:for-each select="forms/form">
      <xsl:variable name="form" select="@name"/>
      <xsl:variable name="remote" select="@remote"/>
      <xsl:for-each select="'doc', 'doc-with-remote-dtd', 'doc-available', 'source-document',
                            'unparsed-text', 'unparsed-text-lines', 'unparsed-text-available',
                            'json-doc', 'collection', 'uri-collection', 'collection-of-catalog',
                            'result-document'">
        <!-- Each call its own address: Saxon remembers an address that failed once. -->
        <xsl:variable name="address" select="$remote || '/' || $form || '-' || ."/>
        <xsl:value-of select="$form || ' ' || . || ': '"/>
        <xsl:try>
          <xsl:choose>
            <xsl:when test=". = 'doc'">
              <xsl:value-of select="count(doc($address || '.xml'))"/>
            </xsl:when>
            <xsl:when test=". = 'doc-with-remote-dtd'">
              <xsl:value-of select="count(doc('remote-dtd-' || $form || '.xml'))"/>
            </xsl:when>
            <xsl:when test=". = 'doc-available'">
              <xsl:value-of select="doc-available($address || '.xml')"/>
            </xsl:when>
            <xsl:when test=". = 'source-document'">
              <xsl:source-document href="{$address}.xml">
                <xsl:value-of select="count(.)"/>
              </xsl:source-document>
            </xsl:when>
            <xsl:when test=". = 'unparsed-text'">
              <xsl:value-of select="unparsed-text($address || '.txt')"/>
            </xsl:when>
            <xsl:when test=". = 'unparsed-text-lines'">
              <xsl:value-of select="count(unparsed-text-lines($address || '.txt'))"/>
            </xsl:when>
            <xsl:when test=". = 'unparsed-text-available'">
              <xsl:value-of select="unparsed-text-available($address || '.txt')"/>
            </xsl:when>
            <xsl:when test=". = 'json-doc'">
              <xsl:value-of select="exists(json-doc($address || '.json'))"/>
            </xsl:when>
            <xsl:when test=". = 'collection'">
              <xsl:value-of select="count(collection($address || '.xml'))"/>
            </xsl:when>
            <xsl:when test=". = 'uri-collection'">
              <xsl:value-of select="count(uri-collection($address || '.xml'))"/>
            </xsl:when>
            <xsl:when test=". = 'collection-of-catalog'">
              <xsl:value-of select="count(collection('catalog-' || $form || '.xml'))"/>
            </xsl:when>
            <xsl:when test=". = 'result-document'">
              <xsl:result-document href="{$address}.txt" method="text">x</xsl:result-document>
              <xsl:text>written</xsl:text>
            </xsl:when>
          </xsl:choose>
          <xsl:catch>
            <xsl:value-of select="$err:code || ' ' || $err:description"/>
          </xsl:catch>
        </xsl:try>
        <xsl:text>&#10;</xsl:text>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
