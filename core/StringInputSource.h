#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

namespace zantor {

// Copies up to `max_to_read` bytes of `bytes` from `position` on and advances it; 0 at the end.
XMLSize_t ServeBytes(const std::vector<std::uint8_t>& bytes, std::uint64_t& position,
                     XMLByte* to_fill, XMLSize_t max_to_read);

// An input source over a UTF-16 text in memory. The parser reads it as UTF-16 whatever its own
// XML declaration says.
// Carried: no part of the program parses a text from memory; only the tests use it.
class LStringInputSource : public xercesc::InputSource {
public:
  // Serves the text as its UTF-16 little-endian units, without byte order mark or terminating
  // zero.
  class LStringBinInputStream : public xercesc::BinInputStream {
  public:
    explicit LStringBinInputStream(std::u16string_view text);

    XMLFilePos curPos() const override { return position; }
    XMLSize_t readBytes(XMLByte* const to_fill, const XMLSize_t max_to_read) override;
    const XMLCh* getContentType() const override { return nullptr; }

  private:
    std::vector<std::uint8_t> text;
    std::uint64_t position = 0;
  };

  explicit LStringInputSource(std::u16string_view text);

  // The stream, once: the parser takes it over and deletes it; a second call gives null.
  xercesc::BinInputStream* makeStream() const override { return stream.release(); }
  const XMLCh* getEncoding() const override { return u"UTF-16"; }
  const XMLCh* getPublicId() const override { return public_id.c_str(); }
  const XMLCh* getSystemId() const override { return system_id.c_str(); }
  bool getIssueFatalErrorIfNotFound() const override { return false; }
  void setEncoding(const XMLCh* const) override {}
  void setPublicId(const XMLCh* const id) override { public_id = id != nullptr ? id : u""; }
  void setSystemId(const XMLCh* const id) override { system_id = id != nullptr ? id : u""; }
  void setIssueFatalErrorIfNotFound(const bool) override {}

private:
  mutable std::unique_ptr<LStringBinInputStream> stream;
  std::u16string public_id;
  std::u16string system_id;
};

} // namespace zantor
