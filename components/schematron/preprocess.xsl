<?xml version="1.0" encoding="UTF-8"?>
<!--
  Prepares a Schematron schema (ISO or 1.5) for compilation, in three passes:
  1. every include is replaced by the element it references (the whole document, or the element
     whose id follows "#"), itself with its includes resolved against its own location;
  2. every pattern with is-a becomes a copy of the abstract pattern it names, each "$name" of a
     parameter replaced by the parameter's value; abstract patterns are dropped;
  3. every extends is replaced by the content of the abstract rule it names (by id in the schema,
     or the rule in the document of its href); abstract rules are dropped.
  Everything else is copied unchanged.
-->
<xsl:stylesheet version="2.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:iso="http://purl.oclc.org/dsdl/schematron"
    xmlns:s15="http://www.ascc.net/xml/schematron"
    xmlns:pre="urn:x-zantor:schematron-preprocess"
    exclude-result-prefixes="xs iso s15 pre">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="included">
      <xsl:apply-templates mode="include"/>
    </xsl:variable>
    <xsl:variable name="instantiated">
      <xsl:apply-templates select="$included" mode="instantiate"/>
    </xsl:variable>
    <xsl:apply-templates select="$instantiated" mode="extend"/>
  </xsl:template>

  <xsl:template match="@*|node()" mode="#all" priority="-1">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()" mode="#current"/>
    </xsl:copy>
  </xsl:template>

  <!-- Pass 1 -->
  <xsl:template match="iso:include|s15:include" mode="include">
    <xsl:variable name="target" select="pre:referenced(.)"/>
    <xsl:if test="empty($target)">
      <xsl:message terminate="yes">The include "<xsl:value-of select="@href"/>" names nothing.</xsl:message>
    </xsl:if>
    <xsl:apply-templates select="$target" mode="include"/>
  </xsl:template>

  <!-- Pass 2 -->
  <xsl:template match="iso:pattern[@abstract = 'true']|s15:pattern[@abstract = 'true']" mode="instantiate"/>

  <xsl:template match="iso:pattern[@is-a]|s15:pattern[@is-a]" mode="instantiate">
    <xsl:variable name="abstract" select="../*[local-name() = 'pattern'][@abstract = 'true'][@id = current()/@is-a]"/>
    <xsl:if test="empty($abstract)">
      <xsl:message terminate="yes">No abstract pattern "<xsl:value-of select="@is-a"/>".</xsl:message>
    </xsl:if>
    <xsl:copy>
      <xsl:apply-templates select="@* except @is-a" mode="instantiate"/>
      <xsl:apply-templates select="$abstract[1]/node()" mode="substitute">
        <xsl:with-param name="params" select="*[local-name() = 'param']" tunnel="yes"/>
      </xsl:apply-templates>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="@*" mode="substitute">
    <xsl:param name="params" tunnel="yes"/>
    <xsl:attribute name="{name()}" namespace="{namespace-uri()}">
      <xsl:analyze-string select="." regex="\$\i[\c-[:]]*">
        <xsl:matching-substring>
          <xsl:variable name="param" select="$params[@name = substring(current(), 2)]"/>
          <xsl:value-of select="if ($param) then $param[1]/@value else ."/>
        </xsl:matching-substring>
        <xsl:non-matching-substring>
          <xsl:value-of select="."/>
        </xsl:non-matching-substring>
      </xsl:analyze-string>
    </xsl:attribute>
  </xsl:template>

  <!-- Pass 3 -->
  <xsl:template match="iso:rule[@abstract = 'true']|s15:rule[@abstract = 'true']" mode="extend"/>

  <xsl:template match="iso:extends|s15:extends" mode="extend">
    <xsl:variable name="rule" select="if (@href) then pre:referenced(.)
        else //*[local-name() = 'rule'][@abstract = 'true'][@id = current()/@rule]"/>
    <xsl:if test="empty($rule)">
      <xsl:message terminate="yes">No abstract rule "<xsl:value-of select="(@rule, @href)[1]"/>".</xsl:message>
    </xsl:if>
    <xsl:apply-templates select="$rule[1]/node()" mode="extend"/>
  </xsl:template>

  <!-- The element that an href names: "file", "file#id" or "#id". -->
  <xsl:function name="pre:referenced" as="element()*">
    <xsl:param name="reference" as="element()"/>
    <xsl:variable name="file" select="substring-before(concat($reference/@href, '#'), '#')"/>
    <xsl:variable name="id" select="substring-after($reference/@href, '#')"/>
    <xsl:variable name="document" select="if ($file = '') then root($reference) else document($file, $reference)"/>
    <xsl:sequence select="if ($id = '') then $document/* else $document//*[@id = $id]"/>
  </xsl:function>

</xsl:stylesheet>
