<?xml version="1.0" encoding="UTF-8"?>
<!--
  Compiles an ISO Schematron schema (after the pre-process stylesheet) into an XSLT stylesheet
  whose text output holds one line per failed assert and per successful report:
      <location of the node as an XPath>: <message>
  followed by an empty line, so that both message separators (one line feed, or a blank line)
  cut the output into one message each. The message is the assert's or report's text with
  value-of and name evaluated, its diagnostics appended, and its white space normalised.

  Each active pattern is one mode that walks the whole document; within a pattern the first rule
  whose context matches a node fires for it, as the standard demands. Lets of the schema and of
  the active phase are global; lets of a pattern or rule are evaluated at the rule's context.
  The active phase is the schema's defaultPhase unless the parameter "phase" names another;
  "#ALL" (or no default) makes every pattern active.

  queryBinding "xslt" (the standard's default) compiles to an XSLT 1.0 stylesheet, which an XSLT
  2.0 processor runs with XPath 1.0 semantics; "xslt2" compiles to XSLT 2.0.
-->
<xsl:stylesheet version="2.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:axsl="urn:x-zantor:xslt-alias"
    xmlns:sch="http://purl.oclc.org/dsdl/schematron"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:zsch="urn:x-zantor:schematron"
    exclude-result-prefixes="sch">

  <xsl:namespace-alias stylesheet-prefix="axsl" result-prefix="xsl"/>
  <xsl:output method="xml" indent="yes" encoding="UTF-8"/>

  <xsl:param name="phase" select="'#DEFAULT'"/>

  <xsl:template match="/">
    <xsl:if test="not(sch:schema)">
      <xsl:message terminate="yes">The document is not an ISO Schematron schema.</xsl:message>
    </xsl:if>
    <xsl:apply-templates select="sch:schema"/>
  </xsl:template>

  <xsl:template match="sch:schema">
    <xsl:variable name="binding" select="lower-case((@queryBinding, 'xslt')[1])"/>
    <xsl:if test="not($binding = ('xslt', 'xslt2'))">
      <xsl:message terminate="yes">The queryBinding "<xsl:value-of select="@queryBinding"/>" is not supported.</xsl:message>
    </xsl:if>
    <xsl:variable name="phase-id" select="if ($phase = '#DEFAULT') then (@defaultPhase, '#ALL')[1] else $phase"/>
    <xsl:variable name="active-phase" select="sch:phase[@id = $phase-id]"/>
    <xsl:if test="$phase-id != '#ALL' and empty($active-phase)">
      <xsl:message terminate="yes">The phase "<xsl:value-of select="$phase-id"/>" is not defined.</xsl:message>
    </xsl:if>
    <xsl:variable name="patterns" select="sch:pattern[not(@abstract = 'true')]
        [empty($active-phase) or @id = $active-phase/sch:active/@pattern]"/>
    <axsl:stylesheet version="{if ($binding = 'xslt') then '1.0' else '2.0'}">
      <xsl:for-each select="sch:ns">
        <xsl:namespace name="{@prefix}" select="@uri"/>
      </xsl:for-each>
      <axsl:output method="text" encoding="UTF-8"/>
      <xsl:copy-of select="xsl:key|xsl:function"/>
      <xsl:apply-templates select="sch:let, $active-phase/sch:let">
        <xsl:with-param name="element" select="'param'"/>
      </xsl:apply-templates>
      <axsl:template match="/">
        <xsl:for-each select="$patterns">
          <axsl:apply-templates select="/" mode="zsch:{generate-id()}"/>
        </xsl:for-each>
      </axsl:template>
      <axsl:template match="/|@*|node()" mode="#all" priority="-10" version="2.0">
        <axsl:apply-templates select="@*|node()" mode="#current"/>
      </axsl:template>
      <xsl:apply-templates select="$patterns/sch:rule[not(@abstract = 'true')]"/>
      <axsl:function name="zsch:location" as="xs:string" version="2.0">
        <axsl:param name="node" as="node()"/>
        <axsl:sequence select="if ($node instance of document-node()) then '/' else
            string-join(for $n in $node/ancestor-or-self::node()[parent::node()] return zsch:step($n), '')"/>
      </axsl:function>
      <axsl:function name="zsch:step" as="xs:string" version="2.0">
        <axsl:param name="n" as="node()"/>
        <axsl:sequence select="if ($n instance of attribute()) then concat('/@', name($n)) else
            if ($n instance of element()) then zsch:indexed(name($n), $n/preceding-sibling::*[node-name(.) eq node-name($n)]) else
            if ($n instance of text()) then zsch:indexed('text()', $n/preceding-sibling::text()) else
            if ($n instance of comment()) then zsch:indexed('comment()', $n/preceding-sibling::comment()) else
            zsch:indexed(concat('processing-instruction(', name($n), ')'), $n/preceding-sibling::processing-instruction()[name() eq name($n)])"/>
      </axsl:function>
      <axsl:function name="zsch:indexed" as="xs:string" version="2.0">
        <axsl:param name="step" as="xs:string"/>
        <axsl:param name="preceding" as="node()*"/>
        <axsl:sequence select="concat('/', $step, '[', count($preceding) + 1, ']')"/>
      </axsl:function>
    </axsl:stylesheet>
  </xsl:template>

  <xsl:template match="sch:let">
    <xsl:param name="element" select="'variable'"/>
    <xsl:element name="xsl:{$element}">
      <xsl:attribute name="name" select="@name"/>
      <xsl:choose>
        <xsl:when test="@value">
          <xsl:attribute name="select" select="@value"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:copy-of select="node()"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:element>
  </xsl:template>

  <!-- Earlier rules of a pattern take precedence over later ones. -->
  <xsl:template match="sch:rule">
    <axsl:template match="{@context}" mode="zsch:{generate-id(..)}" priority="{last() - position() + 1}">
      <xsl:apply-templates select="../sch:let, sch:let"/>
      <xsl:apply-templates select="sch:assert|sch:report"/>
      <axsl:apply-templates select="@*|node()" mode="zsch:{generate-id(..)}"/>
    </axsl:template>
  </xsl:template>

  <xsl:template match="sch:assert|sch:report">
    <axsl:if test="{if (self::sch:assert) then concat('not(', @test, ')') else @test}">
      <axsl:variable name="zsch:message">
        <xsl:apply-templates mode="message"/>
        <xsl:for-each select="/sch:schema/sch:diagnostics/sch:diagnostic[@id = tokenize(current()/@diagnostics, '\s+')]">
          <axsl:text><xsl:text> </xsl:text></axsl:text>
          <xsl:apply-templates mode="message"/>
        </xsl:for-each>
      </axsl:variable>
      <axsl:value-of select="concat(zsch:location(.), ': ', normalize-space($zsch:message))"/>
      <axsl:text><xsl:text>&#10;&#10;</xsl:text></axsl:text>
    </axsl:if>
  </xsl:template>

  <xsl:template match="text()" mode="message">
    <axsl:text><xsl:value-of select="."/></axsl:text>
  </xsl:template>

  <xsl:template match="sch:value-of" mode="message">
    <axsl:value-of select="{@select}"/>
  </xsl:template>

  <xsl:template match="sch:name" mode="message">
    <axsl:value-of select="name({@path})"/>
  </xsl:template>

</xsl:stylesheet>
