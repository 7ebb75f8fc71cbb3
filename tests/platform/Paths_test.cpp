/*
 * Checks that FileUriOf percent-escapes a path's UTF-8 bytes and that LocalPathOfUri reverses it,
 * drops fragments and passes plain paths through.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

TEST(FileUris, PathsAndBack) {
  EXPECT_EQ(FileUriOf(u"/a b/caf\u00e9%;.dtd"), u"file:///a%20b/caf%C3%A9%25;.dtd");
  EXPECT_EQ(LocalPathOfUri(u"file:///a%20b/caf%C3%A9%25;.dtd"), u"/a b/caf\u00e9%;.dtd");
  EXPECT_EQ(LocalPathOfUri(u"file://localhost/x.dtd#part"), u"/x.dtd");
  EXPECT_EQ(LocalPathOfUri(u"file:/x.dtd"), u"/x.dtd");
  EXPECT_EQ(LocalPathOfUri(u"/plain/path.dtd"), u"/plain/path.dtd");
  // A host other than localhost, like a scheme other than file, yields an empty path.
  EXPECT_EQ(LocalPathOfUri(u"file://host/x.dtd"), u"");
  EXPECT_EQ(LocalPathOfUri(u"http://example.com/x.dtd"), u"");
}

} // namespace
} // namespace zantor
