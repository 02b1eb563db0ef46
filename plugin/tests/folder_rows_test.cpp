// The browser's folder rows: the way down from the root, then the visible folders inside.
#include <gtest/gtest.h>

#include "core/folder_rows.hpp"
#include "fakes/memory_file_system.hpp"

namespace orvel::plugin::testing {
namespace {

TEST(FolderRows, WayDownThenVisibleFoldersInsideInListingOrder) {
    MemoryFileSystem fs;
    fs.addFolder("C:\\games\\orvel\\maps");
    fs.addFolder("C:\\games\\orvel\\Data");
    fs.addFolder("C:\\games\\orvel\\.cache", kAttrHidden);
    fs.addFolder("C:\\games\\orvel\\boot", kAttrSystem);
    fs.addFile("C:\\games\\orvel\\a.txt");
    fs.addFolder("C:\\games\\orvel\\Ärger");
    fs.addFolder("C:\\b");
    fs.addFolder("C:\\A");
    struct Case {
        const char* folder;
        std::vector<FolderRow> rows;
        std::size_t current;
    };
    for (const Case& c : {
             Case{"C:\\games\\orvel",
                  {{"C:\\", "C:\\"},
                   {"  games", "C:\\games"},
                   {"    orvel", "C:\\games\\orvel"},
                   {"      Data", "C:\\games\\orvel\\Data"},
                   {"      maps", "C:\\games\\orvel\\maps"},
                   {"      Ärger", "C:\\games\\orvel\\Ärger"}},
                  2},
             // A root keeps its separator, and its folders are one step in.
             Case{"C:\\", {{"C:\\", "C:\\"}, {"  A", "C:\\A"}, {"  b", "C:\\b"}, {"  games", "C:\\games"}}, 0},
             // A folder that cannot be read shows the way to it and nothing inside.
             Case{"C:\\games\\gone", {{"C:\\", "C:\\"}, {"  games", "C:\\games"}, {"    gone", "C:\\games\\gone"}}, 2},
             // Files and an empty folder: nothing below the folder itself.
             Case{"C:\\games\\orvel\\maps",
                  {{"C:\\", "C:\\"},
                   {"  games", "C:\\games"},
                   {"    orvel", "C:\\games\\orvel"},
                   {"      maps", "C:\\games\\orvel\\maps"}},
                  3},
         }) {
        const FolderRows got = folderRows(fs, c.folder);
        ASSERT_EQ(got.rows.size(), c.rows.size()) << c.folder;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(got.rows[i].text, c.rows[i].text) << c.folder << " row " << i;
            EXPECT_EQ(got.rows[i].path, c.rows[i].path) << c.folder << " row " << i;
        }
        EXPECT_EQ(got.current, c.current) << c.folder;
    }
}

}  // namespace
}  // namespace orvel::plugin::testing
