<?xml version="1.0" encoding="UTF-8"?>
<!--
  Turns a Zantor log document into JUnit XML, the test report format that CI systems show: one
  test suite per unit, one test case per file. An invalid file is a failure; a file that was
  not checked is an error when it has a message to show (the reason, or the findings of an
  engine that sets no verdict) and skipped otherwise. Each failure or error lists the file's
  messages as "line:column: type: message".

  XSLT 1.0 (xsltproc, Saxon, the transformxsl log task). The side files of a log written with
  log_use_xinclude need an XSLT 3.0 processor such as the Saxon-HE of the transformxsl task
  (see log-files.xsl).

    xsltproc -o zantor-junit.xml /usr/local/share/zantor/reports/junit.xsl log.xml
-->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xi="http://www.w3.org/2001/XInclude"
                exclude-result-prefixes="xi">

  <xsl:include href="log-files.xsl"/>

  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/">
    <testsuites name="Zantor">
      <xsl:for-each select="log/batch_unit">
        <xsl:call-template name="with-unit-files">
          <xsl:with-param name="part" select="'suite'"/>
        </xsl:call-template>
      </xsl:for-each>
    </testsuites>
  </xsl:template>

  <xsl:template name="unit">
    <xsl:param name="part"/>
    <xsl:param name="files"/>
    <xsl:param name="unread-side-file"/>
    <xsl:variable name="name">
      <xsl:call-template name="unit-name"/>
    </xsl:variable>
    <xsl:variable name="not-checked" select="$files[not(@done = 'true')]"/>
    <xsl:variable name="errors"
                  select="$not-checked[results/result or normalize-space(general) != '']"/>
    <!-- A side file that could not be read is one more test case, in error. -->
    <xsl:variable name="unread" select="number(string($unread-side-file) != '')"/>
    <testsuite name="{concat('Unit ', count(preceding-sibling::batch_unit) + 1, ' ', $name)}"
               package="Zantor" id="{count(preceding-sibling::batch_unit)}"
               hostname="localhost" time="0"
               tests="{count($files) + $unread}"
               failures="{count($files[@done = 'true' and
                                       not(@valid = 'true' or @well_formed = 'true')])}"
               errors="{count($errors) + $unread}"
               skipped="{count($not-checked) - count($errors)}">
      <xsl:attribute name="timestamp">
        <xsl:call-template name="timestamp">
          <xsl:with-param name="time" select="@time"/>
        </xsl:call-template>
      </xsl:attribute>
      <properties>
        <property name="validator" value="{@validator}"/>
        <property name="folder" value="{folder/@path}"/>
      </properties>
      <xsl:apply-templates select="$files">
        <xsl:with-param name="classname" select="translate(normalize-space($name), ' ', '.')"/>
      </xsl:apply-templates>
      <xsl:if test="$unread">
        <testcase name="{$unread-side-file}" classname="Zantor.log" time="0">
          <error type="unread-side-file">
            <xsl:attribute name="message">
              <xsl:call-template name="unread-side-file-text">
                <xsl:with-param name="side-file" select="$unread-side-file"/>
              </xsl:call-template>
            </xsl:attribute>
          </error>
        </testcase>
      </xsl:if>
      <system-out/>
      <system-err/>
    </testsuite>
  </xsl:template>

  <xsl:template match="file">
    <xsl:param name="classname"/>
    <xsl:variable name="outcome">
      <xsl:call-template name="outcome"/>
    </xsl:variable>
    <xsl:variable name="message">
      <xsl:choose>
        <xsl:when test="results/result">
          <xsl:value-of select="results/result[1]/description"/>
        </xsl:when>
        <xsl:when test="normalize-space(general) != ''">
          <xsl:value-of select="normalize-space(general)"/>
        </xsl:when>
        <xsl:when test="$outcome = 'invalid'">The file is invalid.</xsl:when>
        <xsl:when test="@schema_dtd_ref = 'false'">The file references no schema or DTD.</xsl:when>
        <xsl:otherwise>The file was not checked.</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <testcase name="{@path}" classname="{$classname}" time="0">
      <xsl:choose>
        <xsl:when test="$outcome = 'invalid'">
          <failure type="invalid" message="{$message}">
            <xsl:call-template name="messages"/>
          </failure>
        </xsl:when>
        <xsl:when test="$outcome = 'not-checked' and
                        (results/result or normalize-space(general) != '')">
          <error type="not-checked" message="{$message}">
            <xsl:call-template name="messages"/>
          </error>
        </xsl:when>
        <xsl:when test="$outcome = 'not-checked'">
          <skipped message="{$message}"/>
        </xsl:when>
      </xsl:choose>
    </testcase>
  </xsl:template>

  <!-- The general message and every result of the context file, one a line. -->
  <xsl:template name="messages">
    <xsl:if test="normalize-space(general) != ''">
      <xsl:value-of select="concat(general, '&#10;')"/>
    </xsl:if>
    <xsl:for-each select="results/result">
      <!-- Line 0 says that the engine knows no place. -->
      <xsl:if test="position/@line &gt; 0">
        <xsl:value-of select="concat(position/@line, ':', position/@col, ': ')"/>
      </xsl:if>
      <xsl:if test="@type">
        <xsl:value-of select="concat(@type, ': ')"/>
      </xsl:if>
      <xsl:value-of select="description"/>
      <xsl:if test="normalize-space(xpath) != ''">
        <xsl:value-of select="concat(' (', xpath, ')')"/>
      </xsl:if>
      <xsl:text>&#10;</xsl:text>
    </xsl:for-each>
  </xsl:template>

  <!-- The log's time "03/14/26 09:05:07" as 2026-03-14T09:05:07 (the log names no time zone). -->
  <xsl:template name="timestamp">
    <xsl:param name="time"/>
    <xsl:choose>
      <xsl:when test="string-length($time) = 17">
        <xsl:value-of select="concat('20', substring($time, 7, 2), '-', substring($time, 1, 2), '-',
                                     substring($time, 4, 2), 'T', substring($time, 10, 8))"/>
      </xsl:when>
      <xsl:otherwise>1970-01-01T00:00:00</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
