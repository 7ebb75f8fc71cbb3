<?xml version="1.0" encoding="UTF-8"?>
<!--
  Turns a Zantor log document into one self-contained HTML page: a summary table with the files,
  valid, invalid and not checked files of every unit, then every file that failed with its
  messages, line and column.

  XSLT 1.0 (xsltproc, Saxon, the transformxsl log task). The side files of a log written with
  log_use_xinclude need an XSLT 3.0 processor such as the Saxon-HE of the transformxsl task
  (see log-files.xsl).

    xsltproc -o report.html /usr/local/share/zantor/reports/html.xsl log.xml
-->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xi="http://www.w3.org/2001/XInclude"
                exclude-result-prefixes="xi">

  <xsl:include href="log-files.xsl"/>

  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:template match="/">
    <html lang="en">
      <head>
        <title>Zantor report</title>
        <style>
          body { font-family: sans-serif; margin: 2em; color: #222; }
          table { border-collapse: collapse; margin-bottom: 1.5em; }
          th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }
          th { background: #eee; }
          td.number { text-align: right; }
          tfoot td { font-weight: bold; }
          span.invalid, td.invalid { color: #a00; }
          span.not-checked, td.not-checked { color: #a60; }
          .file { border-left: 4px solid #a00; padding-left: 0.8em; margin-bottom: 1.2em; }
          .file.not-checked { border-color: #a60; }
          .general { white-space: pre-wrap; }
          .unread { color: #a60; font-weight: bold; }
        </style>
      </head>
      <body>
        <h1>Zantor report</h1>
        <xsl:apply-templates select="log"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="log">
    <xsl:variable name="units" select="batch_unit"/>
    <h2>Summary</h2>
    <table id="summary">
      <thead>
        <tr>
          <th>Unit</th>
          <th>Validator</th>
          <th>Folder</th>
          <th>Started</th>
          <th>Files</th>
          <th>Valid</th>
          <th>Invalid</th>
          <th>Not checked</th>
        </tr>
      </thead>
      <tbody>
        <xsl:for-each select="batch_unit">
          <xsl:call-template name="with-unit-files">
            <xsl:with-param name="part" select="'row'"/>
          </xsl:call-template>
        </xsl:for-each>
      </tbody>
      <tfoot>
        <tr>
          <td colspan="4">All units</td>
          <xsl:call-template name="count-cells">
            <xsl:with-param name="units" select="$units"/>
            <xsl:with-param name="totals" select="true()"/>
          </xsl:call-template>
        </tr>
      </tfoot>
    </table>
    <h2>Files that failed</h2>
    <div id="failures">
      <xsl:variable name="failed">
        <xsl:call-template name="total">
          <xsl:with-param name="units" select="batch_unit"/>
          <xsl:with-param name="outcome" select="'failed'"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:if test="number($failed) = 0">
        <p>No file failed.</p>
      </xsl:if>
      <xsl:for-each select="batch_unit">
        <xsl:call-template name="with-unit-files">
          <xsl:with-param name="part" select="'failures'"/>
        </xsl:call-template>
      </xsl:for-each>
    </div>
  </xsl:template>

  <!-- The count columns (files, valid, invalid, not checked) of $files, or with $totals of all
       $units. -->
  <xsl:template name="count-cells">
    <xsl:param name="files" select="/.."/>
    <xsl:param name="units" select="/.."/>
    <xsl:param name="totals" select="false()"/>
    <xsl:call-template name="count-cell">
      <xsl:with-param name="files" select="$files"/>
      <xsl:with-param name="units" select="$units"/>
      <xsl:with-param name="totals" select="$totals"/>
      <xsl:with-param name="outcome" select="'files'"/>
    </xsl:call-template>
    <xsl:call-template name="count-cell">
      <xsl:with-param name="files" select="$files"/>
      <xsl:with-param name="units" select="$units"/>
      <xsl:with-param name="totals" select="$totals"/>
      <xsl:with-param name="outcome" select="'valid'"/>
    </xsl:call-template>
    <xsl:call-template name="count-cell">
      <xsl:with-param name="files" select="$files"/>
      <xsl:with-param name="units" select="$units"/>
      <xsl:with-param name="totals" select="$totals"/>
      <xsl:with-param name="outcome" select="'invalid'"/>
    </xsl:call-template>
    <xsl:call-template name="count-cell">
      <xsl:with-param name="files" select="$files"/>
      <xsl:with-param name="units" select="$units"/>
      <xsl:with-param name="totals" select="$totals"/>
      <xsl:with-param name="outcome" select="'not-checked'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="count-cell">
    <xsl:param name="files"/>
    <xsl:param name="units"/>
    <xsl:param name="totals"/>
    <xsl:param name="outcome"/>
    <td class="number {$outcome}">
      <xsl:choose>
        <xsl:when test="$totals">
          <xsl:call-template name="total">
            <xsl:with-param name="units" select="$units"/>
            <xsl:with-param name="outcome" select="$outcome"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="count-files">
            <xsl:with-param name="files" select="$files"/>
            <xsl:with-param name="outcome" select="$outcome"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </td>
  </xsl:template>

  <!-- One part of the report for the context unit and its files. -->
  <xsl:template name="unit">
    <xsl:param name="part"/>
    <xsl:param name="files"/>
    <xsl:param name="unread-side-file"/>
    <xsl:variable name="number" select="count(preceding-sibling::batch_unit) + 1"/>
    <xsl:variable name="failed" select="$files[not(@done = 'true' and (@valid = 'true' or
                                                   @well_formed = 'true'))
                                               and (@done = 'true' or results/result or
                                                    normalize-space(general) != '')]"/>
    <xsl:choose>
      <xsl:when test="$part = 'row'">
        <tr>
          <td><a href="#unit-{$number}"><xsl:value-of select="$number"/></a></td>
          <td><xsl:value-of select="@validator"/></td>
          <td>
            <xsl:value-of select="folder/@path"/>
            <xsl:if test="string($unread-side-file) != ''">
              <br/>
              <span class="unread">
                <xsl:call-template name="unread-side-file-text">
                  <xsl:with-param name="side-file" select="$unread-side-file"/>
                </xsl:call-template>
              </span>
            </xsl:if>
          </td>
          <td><xsl:value-of select="@time"/></td>
          <xsl:call-template name="count-cells">
            <xsl:with-param name="files" select="$files"/>
          </xsl:call-template>
        </tr>
      </xsl:when>
      <xsl:when test="$part = 'failures' and $failed">
        <section id="unit-{$number}">
          <h3>
            <xsl:value-of select="concat('Unit ', $number, ': ')"/>
            <xsl:call-template name="unit-name"/>
          </h3>
          <xsl:apply-templates select="$failed"/>
        </section>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="file">
    <xsl:variable name="outcome">
      <xsl:call-template name="outcome"/>
    </xsl:variable>
    <div class="file {$outcome}">
      <h4>
        <code><xsl:value-of select="@path"/></code>
        <xsl:text>: </xsl:text>
        <span class="{$outcome}">
          <xsl:value-of select="translate($outcome, '-', ' ')"/>
        </span>
      </h4>
      <xsl:if test="normalize-space(general) != ''">
        <p class="general"><xsl:value-of select="general"/></p>
      </xsl:if>
      <xsl:if test="results/result">
        <table class="messages">
          <thead>
            <tr><th>Line</th><th>Column</th><th>Type</th><th>Message</th></tr>
          </thead>
          <tbody>
            <xsl:for-each select="results/result">
              <tr>
                <!-- Line and column 0 say that the engine knows no place. -->
                <td class="number"><xsl:value-of select="position/@line[. &gt; 0]"/></td>
                <td class="number"><xsl:value-of select="position/@col[. &gt; 0]"/></td>
                <td><xsl:value-of select="@type"/></td>
                <td>
                  <xsl:value-of select="description"/>
                  <xsl:if test="normalize-space(xpath) != ''">
                    <xsl:text> </xsl:text>
                    <code><xsl:value-of select="xpath"/></code>
                  </xsl:if>
                </td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </xsl:if>
    </div>
  </xsl:template>

  <!-- The number of files of an outcome in all $units. -->
  <xsl:template name="total">
    <xsl:param name="units"/>
    <xsl:param name="outcome"/>
    <xsl:choose>
      <xsl:when test="not($units)">0</xsl:when>
      <xsl:otherwise>
        <xsl:variable name="first">
          <xsl:for-each select="$units[1]">
            <xsl:call-template name="with-unit-files">
              <xsl:with-param name="part" select="'count'"/>
              <xsl:with-param name="outcome" select="$outcome"/>
            </xsl:call-template>
          </xsl:for-each>
        </xsl:variable>
        <xsl:variable name="rest">
          <xsl:call-template name="total">
            <xsl:with-param name="units" select="$units[position() &gt; 1]"/>
            <xsl:with-param name="outcome" select="$outcome"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:value-of select="number($first) + number($rest)"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
