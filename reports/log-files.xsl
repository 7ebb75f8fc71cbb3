<?xml version="1.0" encoding="UTF-8"?>
<!--
  What the report stylesheets share: the file elements of a unit, wherever the log keeps them,
  and the outcome of one file.

  With log_use_xinclude a unit holds an xi:include that names its side file, and the side file
  holds the unit's file elements one after another, without a root element. An XSLT 3.0
  processor reads such a file with parse-xml-fragment; an XSLT 1.0 processor can only read it
  with document(), which works while the side file holds exactly one file element.

  A copy of the log taken while the batch runs ends its last unit with an empty file element
  (no path): that is no file of the run.
-->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xi="http://www.w3.org/2001/XInclude"
                exclude-result-prefixes="xi">

  <!--
    For the context batch_unit, with its file elements from the log or from its side file:
    with part "count", the number of its files of an outcome (see count-files); with any other part, a call of the including stylesheet's template "unit" with
      part              the part, handed on;
      files             the file elements;
      unread-side-file  the name of a side file that could not be read, else empty.
  -->
  <xsl:template name="with-unit-files">
    <xsl:param name="part"/>
    <xsl:param name="outcome"/>
    <xsl:variable name="side-file" select="xi:include/@href"/>
    <xsl:choose>
      <xsl:when test="not($side-file)">
        <xsl:call-template name="use-unit-files">
          <xsl:with-param name="part" select="$part"/>
          <xsl:with-param name="outcome" select="$outcome"/>
          <xsl:with-param name="files" select="file[@path]"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="function-available('parse-xml-fragment')">
        <xsl:variable name="uri" select="resolve-uri($side-file, base-uri(xi:include))"/>
        <!-- A unit that logged no file leaves no side file. -->
        <xsl:variable name="text-available" select="unparsed-text-available($uri, 'UTF-8')"/>
        <xsl:call-template name="use-unit-files">
          <xsl:with-param name="part" select="$part"/>
          <xsl:with-param name="outcome" select="$outcome"/>
          <xsl:with-param name="files"
                          select="parse-xml-fragment(unparsed-text($uri[$text-available], 'UTF-8'))/file"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="files" select="document($side-file, xi:include)/file"/>
        <xsl:call-template name="use-unit-files">
          <xsl:with-param name="part" select="$part"/>
          <xsl:with-param name="outcome" select="$outcome"/>
          <xsl:with-param name="files" select="$files"/>
          <xsl:with-param name="unread-side-file">
            <xsl:if test="not($files)">
              <xsl:value-of select="$side-file"/>
            </xsl:if>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="use-unit-files">
    <xsl:param name="part"/>
    <xsl:param name="outcome"/>
    <xsl:param name="files"/>
    <xsl:param name="unread-side-file"/>
    <xsl:choose>
      <xsl:when test="$part = 'count'">
        <xsl:call-template name="count-files">
          <xsl:with-param name="files" select="$files"/>
          <xsl:with-param name="outcome" select="$outcome"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="unit">
          <xsl:with-param name="part" select="$part"/>
          <xsl:with-param name="files" select="$files"/>
          <xsl:with-param name="unread-side-file" select="string($unread-side-file)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!--
    How many of $files have the outcome: "valid", "invalid", "not-checked", "failed" (invalid, or
    not checked with a message to show); any other outcome counts every file.
  -->
  <xsl:template name="count-files">
    <xsl:param name="files"/>
    <xsl:param name="outcome"/>
    <xsl:choose>
      <xsl:when test="$outcome = 'valid'">
        <xsl:value-of
            select="count($files[@done = 'true' and (@valid = 'true' or @well_formed = 'true')])"/>
      </xsl:when>
      <xsl:when test="$outcome = 'invalid'">
        <xsl:value-of select="count($files[@done = 'true' and
                                           not(@valid = 'true' or @well_formed = 'true')])"/>
      </xsl:when>
      <xsl:when test="$outcome = 'not-checked'">
        <xsl:value-of select="count($files[not(@done = 'true')])"/>
      </xsl:when>
      <xsl:when test="$outcome = 'failed'">
        <xsl:value-of select="count($files[not(@done = 'true' and (@valid = 'true' or
                                                                  @well_formed = 'true'))
                                           and (@done = 'true' or results/result or
                                                normalize-space(general) != '')])"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="count($files)"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The outcome of the context file: "valid", "invalid" or "not-checked". -->
  <xsl:template name="outcome">
    <xsl:choose>
      <xsl:when test="not(@done = 'true')">not-checked</xsl:when>
      <xsl:when test="@valid = 'true' or @well_formed = 'true'">valid</xsl:when>
      <xsl:otherwise>invalid</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The unit's name in a report: its validator and its folder. -->
  <xsl:template name="unit-name">
    <xsl:value-of select="@validator"/>
    <xsl:if test="folder/@path">
      <xsl:value-of select="concat(' ', folder/@path)"/>
    </xsl:if>
  </xsl:template>

  <!-- A side file that this processor cannot read, said in words. -->
  <xsl:template name="unread-side-file-text">
    <xsl:param name="side-file"/>
    <xsl:value-of select="concat('The files in ', $side-file, ' were not read: the side file is',
                                 ' missing, or it holds more than one file, which only an XSLT 3.0',
                                 ' processor reads.')"/>
  </xsl:template>

</xsl:stylesheet>
