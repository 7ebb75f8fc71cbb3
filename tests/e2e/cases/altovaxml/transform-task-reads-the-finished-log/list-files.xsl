<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <!-- Sorted: the walk order of a folder is the file system's. -->
  <xsl:template match="/">
    <xsl:for-each select="//file">
      <xsl:sort select="@path"/>
      <xsl:value-of select="concat('[', @path, ']&#10;')"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
