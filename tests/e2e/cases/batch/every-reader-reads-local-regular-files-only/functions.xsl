<xsl:stylesheet version="3.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:err="http://www.w3.org/2005/xqt-errors">
  <!-- unparsed-text() and doc() on each refused kind of kinds.xml. -->
  <xsl:output method="text"/>
  <xsl:template match="/">
    <xsl:for-each select="kinds/kind">
      <xsl:variable name="kind" select="@name"/>
      <xsl:variable name="ref" select="@ref"/>
      <xsl:for-each select="'unparsed-text', 'doc'">
        <xsl:value-of select="'transformxsl ' || . || ' ' || $kind || ': '"/>
        <xsl:try>
          <xsl:choose>
            <xsl:when test=". = 'unparsed-text'">
              <xsl:value-of select="string-length(unparsed-text($ref))"/>
            </xsl:when>
            <xsl:when test=". = 'doc'">
              <xsl:value-of select="count(doc($ref))"/>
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
