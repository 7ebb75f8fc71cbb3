<?xml version="1.0" encoding="UTF-8"?>
<!--
  Turns a Zantor log document into SARIF 2.1.0 (JSON), which code-scanning views read: one run
  of the tool "Zantor" with one result per message of every file that failed, at the file's
  line and column. An invalid file's messages have the rule "invalid"; a file that was not
  checked gives its reason (or its engine's findings) under the rule "not-checked". Message
  types map to levels: error to "error", warning to "warning", others to "note".

  XSLT 1.0 with text output (xsltproc, Saxon, the transformxsl log task). The side files of a log
  written with log_use_xinclude need an XSLT 3.0 processor such as the Saxon-HE of the
  transformxsl task (see log-files.xsl).

    xsltproc -o zantor.sarif /usr/local/share/zantor/reports/sarif.xsl log.xml
-->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xi="http://www.w3.org/2001/XInclude"
                exclude-result-prefixes="xi">

  <xsl:include href="log-files.xsl"/>

  <xsl:output method="text" encoding="UTF-8"/>

  <!-- Each result below ends with this separator; the last one is cut off. -->
  <xsl:variable name="separator" select="',&#10;'"/>

  <xsl:template match="/">
    <xsl:variable name="results">
      <xsl:for-each select="log/batch_unit">
        <xsl:call-template name="with-unit-files">
          <xsl:with-param name="part" select="'results'"/>
        </xsl:call-template>
      </xsl:for-each>
    </xsl:variable>
    <xsl:text>{
  "$schema": "https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json",
  "version": "2.1.0",
  "runs": [
    {
      "tool": {
        "driver": {
          "name": "Zantor",
          "rules": [
            {
              "id": "invalid",
              "shortDescription": { "text": "The file is not valid against its schema, DTD or rules." }
            },
            {
              "id": "not-checked",
              "shortDescription": { "text": "The file could not be checked." }
            },
            {
              "id": "unread-side-file",
              "shortDescription": { "text": "A side file of the log could not be read." }
            }
          ]
        }
      },
      "results": [
</xsl:text>
    <xsl:value-of select="substring($results, 1, string-length($results) - string-length($separator))"/>
    <xsl:text>
      ]
    }
  ]
}
</xsl:text>
  </xsl:template>

  <xsl:template name="unit">
    <xsl:param name="part"/>
    <xsl:param name="files"/>
    <xsl:param name="unread-side-file"/>
    <xsl:if test="string($unread-side-file) != ''">
      <xsl:call-template name="result">
        <xsl:with-param name="rule" select="'unread-side-file'"/>
        <xsl:with-param name="level" select="'error'"/>
        <xsl:with-param name="path" select="$unread-side-file"/>
        <xsl:with-param name="message">
          <xsl:call-template name="unread-side-file-text">
            <xsl:with-param name="side-file" select="$unread-side-file"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:apply-templates select="$files"/>
  </xsl:template>

  <xsl:template match="file">
    <xsl:variable name="outcome">
      <xsl:call-template name="outcome"/>
    </xsl:variable>
    <xsl:variable name="rule">
      <xsl:choose>
        <xsl:when test="$outcome = 'invalid'">invalid</xsl:when>
        <xsl:otherwise>not-checked</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$outcome = 'valid'"/>
      <xsl:when test="results/result">
        <xsl:for-each select="results/result">
          <xsl:call-template name="result">
            <xsl:with-param name="rule" select="$rule"/>
            <xsl:with-param name="level">
              <xsl:choose>
                <xsl:when test="@type = 'error' or @type = 'warning'">
                  <xsl:value-of select="@type"/>
                </xsl:when>
                <xsl:otherwise>note</xsl:otherwise>
              </xsl:choose>
            </xsl:with-param>
            <xsl:with-param name="path" select="../../@path"/>
            <xsl:with-param name="line" select="position/@line"/>
            <xsl:with-param name="column" select="position/@col"/>
            <xsl:with-param name="message">
              <xsl:value-of select="description"/>
              <xsl:if test="normalize-space(xpath) != ''">
                <xsl:value-of select="concat(' (', xpath, ')')"/>
              </xsl:if>
            </xsl:with-param>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <!-- Without results (or with them left out of the log), the file itself is the finding. -->
      <xsl:when test="$outcome = 'invalid' or normalize-space(general) != ''">
        <xsl:call-template name="result">
          <xsl:with-param name="rule" select="$rule"/>
          <xsl:with-param name="level" select="'error'"/>
          <xsl:with-param name="path" select="@path"/>
          <xsl:with-param name="message">
            <xsl:choose>
              <xsl:when test="normalize-space(general) != ''">
                <xsl:value-of select="normalize-space(general)"/>
              </xsl:when>
              <xsl:otherwise>The file is invalid.</xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- One result object, followed by the separator. Line and column 0 name no place. -->
  <xsl:template name="result">
    <xsl:param name="rule"/>
    <xsl:param name="level"/>
    <xsl:param name="path"/>
    <xsl:param name="line" select="0"/>
    <xsl:param name="column" select="0"/>
    <xsl:param name="message"/>
    <xsl:text>        {
          "ruleId": "</xsl:text>
    <xsl:value-of select="$rule"/>
    <xsl:text>",
          "level": "</xsl:text>
    <xsl:value-of select="$level"/>
    <xsl:text>",
          "message": { "text": "</xsl:text>
    <xsl:call-template name="json-text">
      <xsl:with-param name="text" select="string($message)"/>
    </xsl:call-template>
    <xsl:text>" },
          "locations": [
            {
              "physicalLocation": {
                "artifactLocation": { "uri": "</xsl:text>
    <xsl:call-template name="json-text">
      <xsl:with-param name="text">
        <xsl:call-template name="uri">
          <xsl:with-param name="path" select="string($path)"/>
        </xsl:call-template>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:text>" }</xsl:text>
    <xsl:if test="$line &gt; 0">
      <xsl:value-of select="concat(',&#10;                &quot;region&quot;: { &quot;startLine&quot;: ',
                                   $line)"/>
      <xsl:if test="$column &gt; 0">
        <xsl:value-of select="concat(', &quot;startColumn&quot;: ', $column)"/>
      </xsl:if>
      <xsl:text> }</xsl:text>
    </xsl:if>
    <xsl:text>
              }
            }
          ]
        }</xsl:text>
    <xsl:value-of select="$separator"/>
  </xsl:template>

  <!-- A file path as a URI reference: an absolute path becomes a file: URI. -->
  <xsl:template name="uri">
    <xsl:param name="path"/>
    <xsl:if test="starts-with($path, '/')">file://</xsl:if>
    <xsl:call-template name="replace-each">
      <xsl:with-param name="text" select="$path"/>
      <xsl:with-param name="pairs" select="'%=%25| =%20|#=%23|?=%3F|'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The text as the inside of a JSON string. XML 1.0 text holds no other control characters. -->
  <xsl:template name="json-text">
    <xsl:param name="text"/>
    <xsl:call-template name="replace-each">
      <xsl:with-param name="text" select="$text"/>
      <xsl:with-param name="pairs" select="'\=\\|&quot;=\&quot;|&#10;=\n|&#13;=\r|&#9;=\t|'"/>
    </xsl:call-template>
  </xsl:template>

  <!--
    Replaces, in order, each character before "=" in $pairs ("a=b|c=d|") by the text after it;
    every replacement runs over the whole text before the next one.
  -->
  <xsl:template name="replace-each">
    <xsl:param name="text"/>
    <xsl:param name="pairs"/>
    <xsl:choose>
      <xsl:when test="$pairs = ''">
        <xsl:value-of select="$text"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="pair" select="substring-before($pairs, '|')"/>
        <xsl:call-template name="replace-each">
          <xsl:with-param name="text">
            <xsl:call-template name="replace">
              <xsl:with-param name="text" select="$text"/>
              <xsl:with-param name="from" select="substring($pair, 1, 1)"/>
              <xsl:with-param name="to" select="substring($pair, 3)"/>
            </xsl:call-template>
          </xsl:with-param>
          <xsl:with-param name="pairs" select="substring-after($pairs, '|')"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="replace">
    <xsl:param name="text"/>
    <xsl:param name="from"/>
    <xsl:param name="to"/>
    <xsl:choose>
      <xsl:when test="contains($text, $from)">
        <xsl:value-of select="concat(substring-before($text, $from), $to)"/>
        <xsl:call-template name="replace">
          <xsl:with-param name="text" select="substring-after($text, $from)"/>
          <xsl:with-param name="from" select="$from"/>
          <xsl:with-param name="to" select="$to"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$text"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
