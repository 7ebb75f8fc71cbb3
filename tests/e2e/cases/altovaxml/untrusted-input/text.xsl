<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="text-output.xsl"/>
  <xsl:template match="/">
    <xsl:value-of select="/n, document('docs/entity-in-document.xml')/n"/>
  </xsl:template>
</xsl:stylesheet>
