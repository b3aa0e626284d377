// Named pipes, sockets and devices where a file is expected: the copies (a tree's copy too), the
// restart file's moves and the reads of a file's content or size refuse them, and none waits for a
// pipe's writer. Each call that could wait runs on a thread of its own with a time limit, so that a
// routine that waits fails the test instead of stalling the run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "files/RestartFile.h"
#include "platform/Files.h"
#include "support/FileTree.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Native(const std::u16string& path) { return fs::path(path).string(); }

std::string Content(const std::u16string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> NamesIn(const std::u16string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::u16string NotSupported() { return FromUtf8(std::strerror(ENOTSUP)); }

enum class Kind { Pipe, Socket, Device };

struct Special {
  const char* what;
  Kind kind;
  const char* name;
};
constexpr Special kSpecials[] = {
    {"a named pipe", Kind::Pipe, "roura"},
    {"a socket", Kind::Socket, "zásuvka"},
    {"a device", Kind::Device, "zařízení"},
};

// Makes it at the path; false with errno when the system refuses (a device node needs root). The
// socket's name stays on disk after its descriptor is closed.
bool Make(Kind kind, const std::u16string& at) {
  const std::string path = Native(at);
  switch (kind) {
    case Kind::Pipe:
      return mkfifo(path.c_str(), 0666) == 0;
    case Kind::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
      }
      std::memcpy(address.sun_path, path.data(), path.size());
      const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (s < 0) return false;
      const bool bound = bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      close(s);
      return bound;
    }
    case Kind::Device:
      return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // the null device's numbers
  }
  return false;
}

// A source to copy or read: made in the tree, but the device is the system's own null device (only
// opened, never changed), which opens even where the temporary folder's file system allows no devices.
std::u16string SourceFor(const Special& special, const test::FileTree& tree) {
  if (special.kind == Kind::Device) return u"/dev/null";
  const std::u16string path = tree.Path(special.name);
  if (!Make(special.kind, path)) ADD_FAILURE() << "cannot make " << special.what << ": " << std::strerror(errno);
  return path;
}

// Runs the call on a thread of its own and waits for it at most 20 s. A call still running then is
// waiting for a writer of the named pipe: a failure, after which the pipe gets writers that go again at
// once (an end of file for whoever reads it) until the call returns, so that the test ends either way.
void WithinTime(const std::u16string& pipe, const std::function<void()>& call) {
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(20s) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "still waiting for a writer of " << Native(pipe) << " after 20 s";
  const std::string path = Native(pipe);
  while (done.wait_for(100ms) != std::future_status::ready) {
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) close(writer);
  }
  done.get();
}

TEST(PosixSpecialFiles, AreNotCopied) {
  struct Copy {
    const char* routine;
    void (*copy)(const char16_t*, const char16_t*, std::uint32_t);
  };
  const Copy copies[] = {
      {"FRAttribCopyFile", FRAttribCopyFile},
      {"FRAttribCopyFileCheck, which measures the source first", FRAttribCopyFileCheck},
  };
  for (const Special& special : kSpecials) {
    for (const Copy& c : copies) {
      SCOPED_TRACE(std::string(special.what) + ", " + c.routine);
      test::FileTree tree;
      const std::u16string source = SourceFor(special, tree);
      const std::u16string fresh = tree.Path("nový.bin"), existing = tree.Path("starý.bin");
      std::ofstream(fs::path(existing), std::ios::binary) << "old";
      const std::vector<std::string> before = NamesIn(tree.Root());
      for (const std::u16string& target : {fresh, existing}) {
        std::u16string message = u"(nothing raised)";
        WithinTime(source, [&] {
          try {
            c.copy(source.c_str(), target.c_str(), faArchive);
          } catch (const Exception& e) {
            message = e.Message();
          }
        });
        EXPECT_TRUE(message.starts_with(NotSupported())) << ToUtf8(message);
        EXPECT_TRUE(message.ends_with(u"\rKopírování \"" + source + u"\" do \"" + target + u"\"")) << ToUtf8(message);
      }
      EXPECT_EQ(Content(existing), "old");
      EXPECT_EQ(NamesIn(tree.Root()), before) << "no new target and nothing beside the old one";
    }
  }
}

TEST(PosixSpecialFiles, ATreeCopyReportsThemAndCopiesTheRest) {
  test::FileTree tree;
  tree.File("zdroj/a.txt", 5);
  tree.File("zdroj/pod/b.txt", 7);
  tree.File("zdroj/pod/c.txt", 9);
  const std::u16string pipe = tree.Path("zdroj/roura"), socket = tree.Path("zdroj/pod/zásuvka");
  ASSERT_TRUE(Make(Kind::Pipe, pipe)) << std::strerror(errno);
  ASSERT_TRUE(Make(Kind::Socket, socket)) << std::strerror(errno);
  std::vector<std::u16string> reported;
  WithinTime(pipe, [&] {
    FRCopyDirList(tree.Path("zdroj"), tree.Path("cíl"), true, faAnyFile, nullptr, [&](const std::u16string& text) {
      reported.push_back(text);
      return true;
    });
  });
  ASSERT_EQ(reported.size(), 2u);
  for (const std::u16string& special : {pipe, socket}) {
    SCOPED_TRACE(Native(special));
    const auto names = [&](const std::u16string& text) {
      return text.starts_with(u"Soubor \"" + special + u"\"") && text.find(u"se nepodařilo okopírovat") != std::u16string::npos;
    };
    EXPECT_EQ(std::count_if(reported.begin(), reported.end(), names), 1);
  }
  const std::pair<const char*, std::uintmax_t> copied[] = {{"cíl/a.txt", 5}, {"cíl/pod/b.txt", 7}, {"cíl/pod/c.txt", 9}};
  for (const auto& [name, size] : copied) {
    SCOPED_TRACE(name);
    std::error_code error;
    EXPECT_EQ(fs::file_size(fs::path(tree.Path(name)), error), size) << error.message();
  }
  EXPECT_EQ(NamesIn(tree.Path("cíl")), (std::vector<std::string>{"a.txt", "pod"}));
  EXPECT_EQ(NamesIn(tree.Path("cíl/pod")), (std::vector<std::string>{"b.txt", "c.txt"}));
}

// A move would put the pipe, socket or device in the file's place. A link moves as the link, and an
// ordinary file as before: the lines around the refused ones are carried out.
TEST(PosixSpecialFiles, TheRestartFileDoesNotMoveThem) {
  test::FileTree tree;
  test::RestartFile restart;
  TStringList lines;
  lines.Add(u"[rename]");
  std::vector<const Special*> refused;
  bool deviceMade = true;
  for (const Special& special : kSpecials) {
    const std::u16string source = tree.Path(special.name), destination = tree.Path(std::string(special.name) + ".dll");
    if (!Make(special.kind, source)) {
      ASSERT_EQ(special.kind, Kind::Device) << special.what << ": " << std::strerror(errno);
      deviceMade = false;
      continue;
    }
    std::ofstream(fs::path(destination), std::ios::binary) << "old";
    lines.Add(destination + u"=" + source);
    refused.push_back(&special);
  }
  const std::u16string file = tree.Path("nový.dll"), link = tree.Path("odkaz");
  std::ofstream(fs::path(file), std::ios::binary) << "new";
  std::ofstream(fs::path(tree.Path("starý.dll")), std::ios::binary) << "old";
  std::ofstream(fs::path(tree.Path("odkaz.dll")), std::ios::binary) << "old";
  ASSERT_EQ(symlink("kamkoli", Native(link).c_str()), 0);
  lines.Add(tree.Path("starý.dll") + u"=" + file);
  lines.Add(tree.Path("odkaz.dll") + u"=" + link);
  restart.Write(lines.SaveToBytes(TTextEncoding::Ansi));

  std::vector<std::u16string> reasons;
  std::int32_t done = -1;
  WithinTime(tree.Path("roura"), [&] {
    done = FRCarryOutRestartFile([&](const std::u16string& reason) {
      reasons.push_back(reason);
      return true;
    });
  });
  EXPECT_EQ(done, 2);
  ASSERT_EQ(reasons.size(), refused.size());
  TStringList left;
  left.Add(u"[rename]");
  for (std::size_t i = 0; i < refused.size(); ++i) {
    const Special& special = *refused[i];
    SCOPED_TRACE(special.what);
    const std::u16string source = tree.Path(special.name), destination = tree.Path(std::string(special.name) + ".dll");
    EXPECT_TRUE(reasons[i].starts_with(NotSupported())) << ToUtf8(reasons[i]);
    EXPECT_TRUE(reasons[i].ends_with(u"Přesun \"" + source + u"\" na \"" + destination + u"\"")) << ToUtf8(reasons[i]);
    // Looked at before it is read: reading a pipe moved there would wait.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(fs::path(destination))));
    EXPECT_EQ(Content(destination), "old");
    EXPECT_TRUE(fs::exists(fs::symlink_status(fs::path(source)))) << "the source stays where it was";
    left.Add(destination + u"=" + source);
  }
  EXPECT_EQ(restart.Read(), left.SaveToBytes(TTextEncoding::Ansi)) << "the refused lines stay";
  EXPECT_EQ(Content(tree.Path("starý.dll")), "new");
  EXPECT_EQ(fs::read_symlink(fs::path(tree.Path("odkaz.dll"))), fs::path("kamkoli"));
  if (!deviceMade) GTEST_SKIP() << "the device line was left out: making a device node was refused (it needs root, and a "
                                "file system and container that allow devices)";
}

TEST(PosixSpecialFiles, HaveNoContentOrSize) {
  struct Read {
    const char* routine;
    void (*read)(const std::u16string&);
  };
  const Read reads[] = {
      {"TStringList::LoadFromFile", [](const std::u16string& path) { TStringList().LoadFromFile(path); }},
      {"FRReadFromFile", [](const std::u16string& path) {
         char buffer[4];
         FRReadFromFile(path, buffer, 0, 4);
       }},
  };
  for (const Special& special : kSpecials) {
    SCOPED_TRACE(special.what);
    test::FileTree tree;
    const std::u16string source = SourceFor(special, tree);
    for (const Read& r : reads) {
      SCOPED_TRACE(r.routine);
      std::uint32_t code = 0;
      std::u16string named, other;
      WithinTime(source, [&] {
        try {
          r.read(source);
        } catch (const EFOpenError& e) {
          code = e.OSErrorCode();
          named = e.FileName();
        } catch (const Exception& e) {
          other = e.Message();
        }
      });
      EXPECT_EQ(other, u"") << "another exception than EFOpenError";
      EXPECT_EQ(code, static_cast<std::uint32_t>(ENOTSUP)) << std::strerror(static_cast<int>(code));
      EXPECT_EQ(named, source);
    }
    std::int32_t size = 0;
    WithinTime(source, [&] { size = FRGetFileSize(source); });
    EXPECT_EQ(size, -1) << "FRGetFileSize";
  }
}

// Each counts as a file that cannot be opened.
TEST(PosixSpecialFiles, AFolderHoldingThemIsMeasured) {
  test::FileTree tree;
  tree.File("a.txt", 5);
  const std::u16string pipe = tree.Path("roura");
  ASSERT_TRUE(Make(Kind::Pipe, pipe)) << std::strerror(errno);
  ASSERT_TRUE(Make(Kind::Socket, tree.Path("zásuvka"))) << std::strerror(errno);
  std::int32_t size = 0;
  WithinTime(pipe, [&] { size = FRGetDirFilesSize(tree.Root(), false, faAnyFile); });
  EXPECT_EQ(size, 5 - 1 - 1);
}

// Where only the name matters (the probe before telling of a repair, the database file's rename), a
// pipe opens as any other file: without waiting for a writer.
TEST(PosixSpecialFiles, APipeIsNotWaitedForWhereOnlyItsNameMatters) {
  test::FileTree tree;
  const std::u16string pipe = tree.Path("roura"), renamed = tree.Path("přejmenovaná roura");
  ASSERT_TRUE(Make(Kind::Pipe, pipe)) << std::strerror(errno);
  platform::FileSystem& files = platform::FileSystem::Default();
  std::uint32_t probe = 1;
  WithinTime(pipe, [&] { probe = files.ProbeOpenForReading(pipe); });
  EXPECT_EQ(probe, 0u) << std::strerror(static_cast<int>(probe));
  bool moved = false;
  int error = 0;
  WithinTime(pipe, [&] {
    moved = files.RenameNotReplacing(pipe, renamed);
    error = errno;
  });
  EXPECT_TRUE(moved) << std::strerror(error);
  struct stat st {};
  EXPECT_EQ(lstat(Native(renamed).c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace vorta::FileRoutines
