<?xml version="1.0" encoding="UTF-8"?>
<!--
  Compiles a Schematron 1.5 schema: the schema is first rewritten into the ISO namespace (its
  keys become xsl:key declarations, its XPath stays 1.0 through the "xslt" query binding), then
  compiled by the ISO implementation, so both give the same output.
-->
<xsl:stylesheet version="2.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:sch="http://purl.oclc.org/dsdl/schematron"
    xmlns:s15="http://www.ascc.net/xml/schematron"
    exclude-result-prefixes="sch s15">

  <xsl:import href="iso-schematron.xsl"/>

  <xsl:template match="/">
    <xsl:if test="not(s15:schema)">
      <xsl:message terminate="yes">The document is not a Schematron 1.5 schema.</xsl:message>
    </xsl:if>
    <xsl:variable name="iso">
      <xsl:apply-templates select="s15:schema" mode="to-iso"/>
    </xsl:variable>
    <xsl:apply-templates select="$iso/sch:schema"/>
  </xsl:template>

  <xsl:template match="s15:*" mode="to-iso">
    <xsl:element name="sch:{local-name()}">
      <xsl:apply-templates select="@*|node()" mode="to-iso"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="s15:schema/@queryBinding" mode="to-iso"/>

  <xsl:template match="s15:key" mode="to-iso">
    <xsl:element name="xsl:key">
      <xsl:copy-of select="@name|@match"/>
      <xsl:attribute name="use" select="@path"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="@*|node()" mode="to-iso">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()" mode="to-iso"/>
    </xsl:copy>
  </xsl:template>

</xsl:stylesheet>
