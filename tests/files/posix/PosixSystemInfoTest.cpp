// What Linux answers for disks, volumes, drives and special folders (docs/linux.md): the file
// system that holds an absolute path, the mount's type as findmnt names it, no drive letters, and the
// XDG folders with the usual system places.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/posix/Mounts.h"
#include "support/Environment.h"
#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;

// Statvfs holds the bytes free to unprivileged users and the total bytes of one file system.
struct Statvfs {
  std::int64_t free = 0, total = 0;
};

Statvfs Measure(const std::string& path) {
  struct statvfs st {};
  EXPECT_EQ(statvfs(path.c_str(), &st), 0) << path;
  // f_bavail, not f_bfree, leaves out blocks reserved for root. Both counts are in units of
  // f_frsize, so multiplying gives bytes.
  return {static_cast<std::int64_t>(st.f_bavail * st.f_frsize), static_cast<std::int64_t>(st.f_blocks * st.f_frsize)};
}

// Reason gives the C library's text for an errno value as UTF-16, to compare with exception
// messages.
std::u16string Reason(int code) { return FromUtf8(std::strerror(code)); }

// Other programs write to the shared disk meanwhile: the answer lies between two measurements, give or take.
TEST(PosixDisks, SpaceOfTheFileSystemHoldingThePath) {
  test::TempDir dir;
  const std::string folder = dir.Path().string();
  struct Case {
    std::string path;
    std::string measured;  // where statvfs is asked
  };
  // Each path is paired with the folder statvfs is asked about. A trailing slash and a path under
  // /dev/shm that does not exist must both resolve to the file system holding them.
  const Case cases[] = {
      {folder, folder},
      {folder + "/nová složka/podsložka/soubor.dat", folder},  // not created yet: its nearest existing folder
      {folder + "/", folder},
      {"/", "/"},
      {"/dev/shm/vorta-nic", "/dev/shm"},
  };
  // 256 MiB is 268,435,456 bytes of tolerance for other writers.
  constexpr std::int64_t kSlack = 256ll << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Statvfs before = Measure(c.measured);
    const std::int64_t free = FRGetDiskFreeSpace(FromUtf8(c.path));
    const std::int64_t total = FRGetDiskSize(FromUtf8(c.path));
    const Statvfs after = Measure(c.measured);
    // Free space must lie within the range of the two measurements, widened by the slack; the
    // total must match exactly.
    EXPECT_GE(free, std::min(before.free, after.free) - kSlack);
    EXPECT_LE(free, std::max(before.free, after.free) + kSlack);
    EXPECT_EQ(total, after.total);
    EXPECT_GT(total, 0);
  }
}

TEST(PosixDisks, OnlyAbsolutePathsAreDisks) {
  // Empty, relative, drive-letter, single-letter and UNC forms are all rejected with the same
  // "Neznámý disk!" message.
  for (const char16_t* path : {u"", u"relativní/cesta", u"C:\\data", u"c", u"\\\\server\\share"}) {
    SCOPED_TRACE(ToUtf8(path));
    for (auto* routine : {&FRGetDiskFreeSpace, &FRGetDiskSize}) {
      try {
        routine(path);
        ADD_FAILURE() << "no exception";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Neznámý disk!");
      }
    }
  }
}

// findmnt (util-linux) names the type of the mount that holds a path, as the kernel's table does;
// nothing when the table does not show it (in a chroot whose root is no mount point).
std::string FindmntType(const std::string& path) {
  // -n drops the heading and -o FSTYPE keeps only the type column, so the output is just the type.
  const std::string command = "findmnt -no FSTYPE --target '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "?";  // and fails the comparison
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  // The trailing newline and spaces are trimmed. No output gives an empty string, which the
  // routine must match in that case.
  std::string type = read ? line : "";
  while (!type.empty() && (type.back() == '\n' || type.back() == ' ')) type.pop_back();
  return type;
}

TEST(PosixDisks, VolumeTypeOfTheMountHoldingThePath) {
  test::TempDir dir;
  fs::create_directory(dir.Path() / "složka");
  for (const std::string& path : {std::string("/"), std::string("/proc"), std::string("/proc/self"),
                                  std::string("/dev/shm"), (dir.Path() / "složka").string()}) {
    SCOPED_TRACE(path);
    // Both outputs start as "?", so a routine that leaves them untouched fails the comparison.
    std::u16string label = u"?", fileSystem = u"?";
    FRGetDiskVolume(FromUtf8(path), label, fileSystem);
    EXPECT_EQ(ToUtf8(fileSystem), FindmntType(path));
  }
  std::u16string label, fileSystem;
  FRGetDiskVolume(u"/proc", label, fileSystem);
  EXPECT_EQ(fileSystem, u"proc");
  EXPECT_EQ(label, u"");
}

TEST(PosixDisks, VolumeOfAMissingOrRelativePathRaises) {
  test::TempDir dir;
  // A missing file gives ENOENT, while a relative or empty path gives EINVAL; the message is the
  // system text followed by ". ".
  const std::pair<std::u16string, int> cases[] = {{dir.File(u"chybí"), ENOENT}, {u"relativní", EINVAL}, {u"", EINVAL}};
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(ToUtf8(path));
    std::u16string label, fileSystem;
    try {
      FRGetDiskVolume(path, label, fileSystem);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), Reason(reason) + u". ");
    }
  }
}

TEST(PosixMounts, TheLongestMountPointHoldingThePathAndTheLastOnIt) {
  // Lines follow the mountinfo layout: id, parent, device, root, mount point, options, optional
  // fields ended by "-", then type, source and super options.
  const std::string table =
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
      "40 27 0:30 / /srv/data rw shared:5 master:1 - nfs4 server:/export rw\n"
      "41 27 0:31 / /srv/data\\040x rw - tmpfs tmpfs rw\n"
      "42 40 0:32 / /srv/data/sub rw - xfs /dev/sdb1 rw\n"
      "43 40 0:33 / /srv/data/sub rw - btrfs /dev/sdc1 rw\n"
      "broken line\n"
      "44 27 0:34 / /mnt rw -\n"
      "45 27 0:35 / /bez-zdroje rw - tmpfs  rw\n";  // the kernel writes an empty source as an empty field
  struct Case {
    const char* path;
    const char* point;
    const char* type;
    const char* source;
  };
  // /srv/data/sub is mounted twice (xfs, then btrfs); the later line wins, as the mount on top.
  const Case cases[] = {
      {"/", "/", "ext4", "/dev/vda"},
      {"/home/user", "/", "ext4", "/dev/vda"},
      {"/proc/self", "/proc", "proc", "proc"},
      {"/procx", "/", "ext4", "/dev/vda"},  // a mount point is a whole name, not a prefix of one
      {"/srv/data", "/srv/data", "nfs4", "server:/export"},
      {"/srv/data x/a", "/srv/data x", "tmpfs", "tmpfs"},  // "\040" is a space
      {"/srv/data/sub/deeper", "/srv/data/sub", "btrfs", "/dev/sdc1"},
      {"/mnt/x", "/", "ext4", "/dev/vda"},  // a line without type and source is skipped
      {"/bez-zdroje/a", "/bez-zdroje", "tmpfs", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::Mount mount;
    ASSERT_TRUE(platform::FindMount(table, c.path, mount));
    EXPECT_EQ(mount.mountPoint, c.point);
    EXPECT_EQ(mount.fileSystem, c.type);
    EXPECT_EQ(mount.source, c.source);
  }
  platform::Mount mount;
  // An empty table finds nothing, not even "/".
  EXPECT_FALSE(platform::FindMount("", "/", mount));
  // A line without a mount point (two blanks) is no mount, not one that holds every path.
  EXPECT_FALSE(platform::FindMount("46 27 0:36 /  rw - tmpfs x rw\n", "/a", mount));
}

TEST(PosixMounts, LabelsAsUdevListsThem) {
  struct stat st {};
  // VolumeLabel answers only for block devices, as the /dev/null case shows, so a real one is
  // needed.
  if (stat("/dev/loop0", &st) != 0 || !S_ISBLK(st.st_mode)) GTEST_SKIP() << "no block device /dev/loop0 here";
  test::TempDir byLabel;
  // Link names use udev's \x escapes, here \x20 for a space and \x2f for a slash; the label is the
  // name of the link that resolves to the device.
  fs::create_symlink("/dev/null", byLabel.Path() / "Not\\x20a\\x20disk");
  fs::create_symlink("/dev/loop0", byLabel.Path() / "Data\\x20disk\\x2fB");
  const std::string folder = byLabel.Path().string();
  EXPECT_EQ(platform::VolumeLabel("/dev/loop0", folder), "Data disk/B");
  EXPECT_EQ(platform::VolumeLabel("/dev/null", folder), "");  // not a block device
  EXPECT_EQ(platform::VolumeLabel("tmpfs", folder), "");
  EXPECT_EQ(platform::VolumeLabel("/dev/loop0", folder + "/chybí"), "");
}

TEST(PosixDrives, NoDriveLettersAreEverAdded) {
  // For every drive type 0 to 6, passing false leaves earlier entries and adds none. Passing true
  // clears the list, and still nothing is added.
  for (std::uint8_t type = 0; type <= 6; ++type) {
    TStringList list;
    list.Add(u"předtím");
    FRFindDrives(list, false, type);
    EXPECT_EQ(list.Text(), u"předtím\r\n");
    FRFindDrives(list, true, type);
    EXPECT_EQ(list.Count(), 0);
  }
}

// ---- Special folders --------------------------------------------------------------------------------

class XdgFolders : public ::testing::Test {
 protected:
  // Overwrites user-dirs.dirs in the folder that XDG_CONFIG_HOME points to, so each case starts
  // from its own content.
  void WriteUserDirs(const std::string& content) {
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << content;
  }
  std::u16string Home(const std::string& rest = "") { return FromUtf8(home.string() + rest); }

  // Members initialise in declaration order, so the paths exist before the variables use them.
  // Destruction runs in reverse, restoring the environment before the temporary folder goes.
  test::TempDir dir;
  fs::path home = dir.Path() / "domov";
  fs::path config = dir.Path() / "nastavení";
  test::ScopedEnvironment homeVariable{"HOME", home.string()};
  test::ScopedEnvironment configHome{"XDG_CONFIG_HOME", config.string()};
  // Unsetting these keeps the host's own values out of the results.
  test::ScopedEnvironment dataHome{"XDG_DATA_HOME", std::nullopt};
  test::ScopedEnvironment documents{"XDG_DOCUMENTS_DIR", std::nullopt};
};

TEST_F(XdgFolders, DocumentsFromUserDirs) {
  struct Case {
    const char* name;
    std::string content;
    std::optional<std::string> variable;
    std::u16string expected;
  };
  // Rules shown: $HOME counts only before a slash or the end; backslash escapes are undone and a
  // trailing slash dropped; relative or unclosed values are ignored; the last assignment wins; the
  // file beats the variable; home is the fallback.
  const Case cases[] = {
      {"below home", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Plocha\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n",
       std::nullopt, Home("/Dokumenty")},
      {"absolute, with escapes and a trailing slash", "  XDG_DOCUMENTS_DIR=\"/data/M\\\"oje \\$dokumenty/\"\n",
       std::nullopt, u"/data/M\"oje $dokumenty"},
      {"the last assignment counts", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", std::nullopt,
       Home("/B")},
      {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", std::nullopt, Home()},
      {"relative values are ignored", "XDG_DOCUMENTS_DIR=\"Dokumenty\"\n", std::nullopt, Home()},
      {"$HOMEX is not home", "XDG_DOCUMENTS_DIR=\"$HOMEX/a\"\n", std::nullopt, Home()},
      {"an unclosed quote is ignored", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\n", std::nullopt, Home()},
      {"the file wins over the variable", "XDG_DOCUMENTS_DIR=\"$HOME/Soubor\"\n", std::string("/jinde"),
       Home("/Soubor")},
      {"the variable without the file", "XDG_MUSIC_DIR=\"$HOME/Hudba\"\n", std::string("/jinde/Dokumenty"),
       u"/jinde/Dokumenty"},
      {"neither: home", "", std::nullopt, Home()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteUserDirs(c.content);
    // The variable is set per case and restored when the iteration ends.
    test::ScopedEnvironment variable("XDG_DOCUMENTS_DIR", c.variable);
    // Comparing as UTF-8 lets a failure print readable paths.
    EXPECT_EQ(ToUtf8(FRGetSpecialFolderPath(frsfPersonal)), ToUtf8(c.expected));
  }
}

TEST_F(XdgFolders, ConfigHomeDefaultsToDotConfig) {
  // With XDG_CONFIG_HOME unset, $HOME/.config/user-dirs.dirs is read instead.
  test::ScopedEnvironment noConfig("XDG_CONFIG_HOME", std::nullopt);
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Doklady\"\n";
  EXPECT_EQ(FRGetSpecialFolderPath(frsfPersonal), Home("/Doklady"));
}

TEST_F(XdgFolders, LocalDataAndTheSystemPlaces) {
  EXPECT_EQ(FRGetSpecialFolderPath(frsfLocalAppdata), Home("/.local/share"));
  {
    test::ScopedEnvironment data("XDG_DATA_HOME", "/var/tmp/data/");
    // The trailing slash of the value is dropped.
    EXPECT_EQ(FRGetSpecialFolderPath(frsfLocalAppdata), u"/var/tmp/data");
  }
  {
    test::ScopedEnvironment data("XDG_DATA_HOME", "relativní");
    // A relative XDG_DATA_HOME is ignored and the default under home is used.
    EXPECT_EQ(FRGetSpecialFolderPath(frsfLocalAppdata), Home("/.local/share"));
  }
  EXPECT_EQ(FRGetSpecialFolderPath(frsfCommonAppdata), u"/var/lib");
  EXPECT_EQ(FRGetSpecialFolderPath(frsfProgramFiles), u"/opt");
  EXPECT_EQ(FRGetSpecialFolderPath(frsfCommonDocuments), u"/srv");
  // GetSystemFolder(0) answers /opt, the same place as program files.
  EXPECT_EQ(GetSystemFolder(0), u"/opt");
}

}  // namespace
}  // namespace vorta::FileRoutines
