// What the directory browser makes of the typed mask.
#include <gtest/gtest.h>

#include "terminal/automation/directory_browser.h"

namespace {

TEST(DirectoryMask, TypedMasksBecomeSearchMasks) {
    struct Case {
        const char* typed;
        const char* mask;
    };
    const Case cases[] = {
        {"", "*.ZL*"},                    // the terminal's files here
        {"P", "*.ZLP"},                   // one letter: that kind of the terminal's files
        {"s", "*.ZLs"},                   // (upper-cased by the listing)
        {"C:\\DATA", "C:\\DATA\\*.ZL*"},  // a directory: its terminal files
        {"C:\\DATA\\", "C:\\DATA\\*.ZL*"},
        {"*.*", "*.*"},  // a wildcard: as typed
        {"PAGE?.ZLP", "PAGE?.ZLP"},
        {"*", "*.ZL*"},  // one letter, even a wildcard
        {"C:\\A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M\\N\\O\\P\\Q\\R\\S\\T\\U",
         "C:\\A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M\\N\\O\\P\\Q\\R\\S\\*.ZL*"},
    };
    for (const Case& c : cases) EXPECT_EQ(DirectoryMask(c.typed), c.mask) << c.typed;
}

}  // namespace
