<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <!-- document() recovers from an unreadable address with an empty result: a refused one must
       fail the transformation instead. -->
  <xsl:output method="text"/>
  <xsl:template match="/">
    <xsl:for-each select="forms/form">
      <xsl:value-of select="count(document(concat(@remote, '/remote.xml')))"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
