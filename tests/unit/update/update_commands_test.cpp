// The three update commands against real files in a temporary TMPDIR. Installers
// are small shell scripts that leave a mark; a recording xdg-open first on PATH
// stands in for the desktop's package opener.
#include "tovel/update/update_commands.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <tovel/update/update_folder.h>

#include "base64_encode.h"
#include "test_support.h"

namespace tovel::update {
namespace {

using namespace std::chrono_literals;
using testing_support::base64_encode;
using testing_support::read_file;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

using Result = std::expected<nlohmann::json, std::string>;

std::unexpected<std::string> error(std::string_view text) {
  return std::unexpected(std::string(text));
}

void write_file(const std::string& path, std::string_view content, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << content;
  ::chmod(path.c_str(), mode);
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

mode_t mode_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("no " + path);
  return info.st_mode & 07777;
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

class UpdateCommands : public testing::Test {
 protected:
  UpdateCommands()
      : tmpdir_("TMPDIR", tmp_.path()),
        path_("PATH", bin() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "")) {
    ::mkdir(bin().c_str(), 0755);
    // Stands in for the desktop's opener of packages: records its arguments and, like the
    // installers, where its output goes.
    write_file(bin() + "/xdg-open",
               "#!/bin/sh\nout=$(readlink /proc/$$/fd/1)\nprintf '%s\\n' \"$@\" >> '" + mark() +
                   "'\necho \"$out\" >> '" + mark() + "'\n",
               0755);
  }
  ~UpdateCommands() override {
    EXPECT_TRUE(testing_support::wait_for_no_children(10s)) << "an installer did not end";
  }

  std::string bin() const { return tmp_.path() + "/bin"; }
  std::string folder() const { return tmp_.path() + "/tovel-update"; }
  std::string mark() const { return tmp_.path() + "/mark"; }

  // An installer that appends its arguments and where its output goes to the mark.
  std::string marking_script() const {
    // Where standard output points is read first: a redirection would change it.
    return "#!/bin/sh\nout=$(readlink /proc/$$/fd/1)\necho \"args:$*\" >> '" + mark() +
           "'\necho \"$out\" >> '" + mark() + "'\n";
  }
  // Everything the started installers wrote, once all of them have ended.
  std::string marks() {
    EXPECT_TRUE(testing_support::wait_for_no_children(10s));
    return read_file(mark());
  }

  Result begin(std::string_view filename, std::uint64_t total = 0,
               Caller caller = Caller::own_page) {
    return tovel_update_begin(caller, slot_, filename, total);
  }
  Result chunk(std::string_view data, Caller caller = Caller::own_page) {
    return tovel_update_chunk(caller, slot_, data,
                              [this](const UpdateProgress& p) { progress_.push_back(p); });
  }
  Result install(Caller caller = Caller::own_page) {
    return tovel_update_install(caller, slot_, [this] { ++exit_requests_; });
  }
  // Announces `name` and sends `content` in two chunks.
  void hand_over(std::string_view name, std::string_view content, std::uint64_t total) {
    ASSERT_TRUE(begin(name, total));
    const std::string text = base64_encode(content);
    const std::size_t half = text.size() / 8 * 4;
    ASSERT_TRUE(chunk(text.substr(0, half)));
    ASSERT_EQ(chunk(text.substr(half)), nlohmann::json(content.size()));
  }

  TempFolder tmp_;
  ScopedEnv tmpdir_;
  ScopedEnv path_;
  DownloadSlot slot_;
  std::vector<UpdateProgress> progress_;
  int exit_requests_ = 0;
};

TEST_F(UpdateCommands, OnlyTheOwnPageIsServedAndNothingIsTouchedForOthers) {
  EXPECT_EQ(begin("Setup.AppImage", 0, Caller::other_page),
            error("not the application's own page"));
  EXPECT_FALSE(exists(folder())) << "a refused begin created the update folder";

  const std::string script = marking_script();
  hand_over("Setup.AppImage", script, script.size());
  const std::string file = folder() + "/Setup.AppImage";
  progress_.clear();

  EXPECT_EQ(chunk(base64_encode("more"), Caller::other_page),
            error("not the application's own page"));
  EXPECT_EQ(install(Caller::other_page), error("not the application's own page"));
  EXPECT_EQ(begin("Setup.AppImage", 0, Caller::other_page),
            error("not the application's own page"));

  EXPECT_EQ(read_file(file), script) << "a refused call changed the file";
  EXPECT_EQ(mode_of(file) & 0111, 0u) << "a refused install made the file executable";
  EXPECT_TRUE(progress_.empty());
  EXPECT_EQ(exit_requests_, 0);
  EXPECT_EQ(marks(), "") << "a refused install started the installer";
  // The download is still the one the own page announced.
  EXPECT_EQ(chunk(""), nlohmann::json(script.size()));
}

TEST_F(UpdateCommands, BeginCreatesAnEmptyFileInAPrivateFolder) {
  const auto path = begin("C:\\Users\\me\\Setup 1.2.EXE", 10);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, nlohmann::json(folder() + "/Setup1.2.EXE"));
  EXPECT_EQ(read_file(folder() + "/Setup1.2.EXE"), "");
  EXPECT_EQ(mode_of(folder()), 0700u);
}

TEST_F(UpdateCommands, BeginCreatesMissingParents) {
  ScopedEnv nested("TMPDIR", tmp_.path() + "/a/b");
  EXPECT_EQ(begin("x.deb"), nlohmann::json(tmp_.path() + "/a/b/tovel-update/x.deb"));
  EXPECT_EQ(update_folder_path(), tmp_.path() + "/a/b/tovel-update");
}

TEST_F(UpdateCommands, BadNamesChangeNothing) {
  EXPECT_EQ(begin("../../etc/passwd"), error("unsupported installer kind"));
  EXPECT_EQ(begin("///"), error("bad installer name"));
  EXPECT_FALSE(exists(folder()));
  EXPECT_EQ(chunk("QQ=="), error("no download in progress"));
}

TEST_F(UpdateCommands, UnusableTempDirAnswersTheSystemError) {
  write_file(tmp_.path() + "/file", "");
  ScopedEnv broken("TMPDIR", tmp_.path() + "/file/sub");
  EXPECT_EQ(begin("x.deb"), error("Not a directory (os error 20)"));
}

struct FolderCase {
  const char* name;
  // Prepares the update folder at `folder`; `elsewhere` is a free path nearby.
  void (*prepare)(const std::string& folder, const std::string& elsewhere);
  bool accepted;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

void make_dir(const std::string& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

class UpdateFolderRefusals : public UpdateCommands,
                             public testing::WithParamInterface<FolderCase> {};

TEST_P(UpdateFolderRefusals, EveryBeginIsRefusedAndNothingIsWritten) {
  const std::string elsewhere = tmp_.path() + "/elsewhere";
  GetParam().prepare(folder(), elsewhere);
  if (GetParam().accepted) {
    EXPECT_TRUE(begin("x.deb"));
    return;
  }
  for (const char* name : {"x.deb", "Setup.exe", "y.AppImage"}) {
    EXPECT_EQ(begin(name), error("unsafe update folder")) << name;
  }
  EXPECT_EQ(entries(folder()), std::vector<std::string>{}) << "something was written into it";
  EXPECT_EQ(entries(elsewhere), std::vector<std::string>{}) << "something was written through it";
  EXPECT_EQ(chunk("QQ=="), error("no download in progress"));
}

INSTANTIATE_TEST_SUITE_P(
    Update, UpdateFolderRefusals,
    testing::Values(
        FolderCase{"symbolic_link_to_own_folder",
                   [](const std::string& folder, const std::string& elsewhere) {
                     make_dir(elsewhere, 0700);
                     ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);
                   },
                   false},
        FolderCase{"dangling_symbolic_link",
                   [](const std::string& folder, const std::string& elsewhere) {
                     ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);
                   },
                   false},
        FolderCase{"writable_by_others",
                   [](const std::string& folder, const std::string&) { make_dir(folder, 0777); },
                   false},
        FolderCase{"writable_by_group",
                   [](const std::string& folder, const std::string&) { make_dir(folder, 0720); },
                   false},
        FolderCase{"sticky_but_writable_by_others",
                   [](const std::string& folder, const std::string&) { make_dir(folder, 01777); },
                   false},
        FolderCase{"owned_by_another_user",
                   [](const std::string& folder, const std::string&) {
                     make_dir(folder, 0700);
                     ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0)
                         << "giving the folder to another user needs root";
                   },
                   false},
        FolderCase{"a_plain_file",
                   [](const std::string& folder, const std::string&) { write_file(folder, ""); },
                   false},
        FolderCase{"own_and_readable_by_others",
                   [](const std::string& folder, const std::string&) { make_dir(folder, 0755); },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCommands, ChunksAppendAndReportProgress) {
  ASSERT_TRUE(begin("x.deb", 200));
  EXPECT_EQ(chunk("QQ=="), nlohmann::json(1));
  EXPECT_EQ(chunk(""), nlohmann::json(1));
  EXPECT_EQ(chunk("QUJD\nRA=="), nlohmann::json(5));
  EXPECT_EQ(read_file(folder() + "/x.deb"), "AABCD");
  ASSERT_EQ(progress_.size(), 3u);
  EXPECT_EQ(progress_[0].received, 1u);
  EXPECT_EQ(progress_[0].total, 200u);
  EXPECT_EQ(progress_[0].percent, 1);
  EXPECT_EQ(progress_[1].percent, 1);
  EXPECT_EQ(progress_[2].received, 5u);
  EXPECT_EQ(progress_[2].percent, 3);

  ASSERT_TRUE(begin("y.deb"));
  EXPECT_EQ(chunk("QQ"), nlohmann::json(1));
  EXPECT_EQ(progress_.back().percent, -1);
}

TEST_F(UpdateCommands, FailedChunksLeaveFileAndCountAlone) {
  EXPECT_EQ(chunk("QQ=="), error("no download in progress"));
  ASSERT_TRUE(begin("x.deb", 10));
  ASSERT_EQ(chunk("QUJD"), nlohmann::json(3));
  EXPECT_EQ(chunk("QU-D"), error("bad base64"));
  EXPECT_EQ(chunk("QU_D"), error("bad base64"));
  EXPECT_EQ(read_file(folder() + "/x.deb"), "ABC");
  EXPECT_EQ(progress_.size(), 1u) << "a failed chunk reported progress";

  // Removed behind our back: not created again, the count stays; a file made
  // anew under its name is not the one begin checked.
  ::unlink((folder() + "/x.deb").c_str());
  EXPECT_EQ(chunk("QQ=="), error("No such file or directory (os error 2)"));
  EXPECT_FALSE(exists(folder() + "/x.deb"));
  write_file(folder() + "/x.deb", "");
  EXPECT_EQ(chunk("QQ=="), error("No such file or directory (os error 2)"));
  EXPECT_EQ(read_file(folder() + "/x.deb"), "");
  EXPECT_EQ(progress_.size(), 1u);
}

// With a temporary directory that others may write and that is not sticky, another user can
// rename the checked update folder away and put one of their own, or a link, in its place.
// What begin checked is what receives the chunks, and nothing else is ever started.
struct SwapCase {
  const char* name;
  // Replaces what begin checked; `folder` is the update folder, `away` a free path beside it.
  void (*swap)(const std::string& folder, const std::string& away, const std::string& file);
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwappedBehindTheDownload : public UpdateCommands,
                                 public testing::WithParamInterface<SwapCase> {};

TEST_P(SwappedBehindTheDownload, ChunksGoToTheCheckedFileAndNothingElseRuns) {
  const std::string name = "Tool.AppImage";
  const std::string file = folder() + "/" + name;
  const std::string away = tmp_.path() + "/away";
  const std::string script = marking_script();
  ASSERT_TRUE(begin(name, script.size()));
  GetParam().swap(folder(), away, name);
  // What now stands at the path: a planted installer of the same name and size.
  std::string planted = script;
  planted.replace(planted.find("args:"), 5, "evil:");
  write_file(file, planted, 0755);

  const auto sent = chunk(base64_encode(script));
  if (exists(away + "/" + name)) {
    // The checked folder went away with its file: the chunk still reached that file.
    EXPECT_EQ(sent, nlohmann::json(script.size()));
    EXPECT_EQ(read_file(away + "/" + name), script);
  } else {
    EXPECT_EQ(sent, error("No such file or directory (os error 2)"));
  }
  EXPECT_EQ(install(), error("incomplete download"));
  EXPECT_EQ(exit_requests_, 0);
  EXPECT_EQ(marks(), "") << "an installer was started";
  EXPECT_EQ(read_file(file), planted);
}

INSTANTIATE_TEST_SUITE_P(
    Update, SwappedBehindTheDownload,
    testing::Values(
        SwapCase{"folder_renamed_and_replaced",
                 [](const std::string& folder, const std::string& away, const std::string&) {
                   ASSERT_EQ(::rename(folder.c_str(), away.c_str()), 0);
                   ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
                 }},
        SwapCase{"folder_renamed_and_a_link_put_in_its_place",
                 [](const std::string& folder, const std::string& away, const std::string&) {
                   ASSERT_EQ(::rename(folder.c_str(), away.c_str()), 0);
                   const std::string other = away + "-other";
                   ASSERT_EQ(::mkdir(other.c_str(), 0777), 0);
                   ASSERT_EQ(::symlink(other.c_str(), folder.c_str()), 0);
                 }},
        SwapCase{"file_replaced",
                 [](const std::string& folder, const std::string&, const std::string& file) {
                   ASSERT_EQ(::unlink((folder + "/" + file).c_str()), 0);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCommands, AFileSwappedAfterTheLastChunkIsNotStarted) {
  const std::string script = marking_script();
  hand_over("Tool.AppImage", script, script.size());
  const std::string file = folder() + "/Tool.AppImage";
  // Same name, same size, another file.
  ASSERT_EQ(::rename(file.c_str(), (file + ".old").c_str()), 0);
  write_file(file, script, 0755);
  EXPECT_EQ(install(), error("incomplete download"));
  EXPECT_EQ(marks(), "");
  EXPECT_EQ(exit_requests_, 0);
}

TEST_F(UpdateCommands, NewBeginStartsOverAndKeepsTheOldFile) {
  ASSERT_TRUE(begin("a.deb"));
  ASSERT_EQ(chunk("QUJD"), nlohmann::json(3));
  ASSERT_TRUE(begin("b.deb"));
  EXPECT_EQ(chunk("QQ"), nlohmann::json(1));
  EXPECT_EQ(read_file(folder() + "/a.deb"), "ABC");
  EXPECT_EQ(read_file(folder() + "/b.deb"), "A");

  // The same name again: emptied, counted from 0.
  ASSERT_TRUE(begin("a.deb"));
  EXPECT_EQ(read_file(folder() + "/a.deb"), "");
  EXPECT_EQ(chunk("QQ"), nlohmann::json(1));
}

TEST_F(UpdateCommands, ASlotBrokenByAFailedHolderRefusesEverything) {
  ASSERT_TRUE(begin("x.deb"));
  try {
    auto held = slot_.lock();
    ASSERT_TRUE(held);
    held->pending()->received = 99;
    throw std::runtime_error("failed while holding the slot");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(begin("y.deb"), error("state poisoned"));
  EXPECT_TRUE(exists(folder() + "/y.deb")) << "the file is created before the slot is taken";
  EXPECT_EQ(chunk("QQ"), error("state poisoned"));
  EXPECT_EQ(chunk("-"), error("bad base64")) << "decoding comes before the slot";
  EXPECT_EQ(install(), error("state poisoned"));
}

struct InstallCheckCase {
  const char* name;
  std::uint64_t total;
  int sent;     // bytes handed over through chunks
  int on_disk;  // bytes in the file at install time (-1: removed)
  const char* answer;
};

void PrintTo(const InstallCheckCase& c, std::ostream* os) { *os << c.name; }

class InstallChecks : public UpdateCommands,
                      public testing::WithParamInterface<InstallCheckCase> {};

TEST_P(InstallChecks, RefusedWithoutStartingOrExiting) {
  const auto& c = GetParam();
  ASSERT_TRUE(begin("x.deb", c.total));
  const std::string file = folder() + "/x.deb";
  if (c.sent > 0) {
    ASSERT_TRUE(chunk(base64_encode(std::string(c.sent, 'z'))));
  }
  if (c.on_disk < 0) {
    ::unlink(file.c_str());
  } else {
    write_file(file, std::string(c.on_disk, 'z'));
  }
  EXPECT_EQ(install(), error(c.answer));
  EXPECT_EQ(exit_requests_, 0);
  EXPECT_EQ(marks(), "") << "an installer was started";
}

INSTANTIATE_TEST_SUITE_P(
    Update, InstallChecks,
    testing::Values(InstallCheckCase{"nothing_sent", 0, 0, 0, "incomplete download"},
                    InstallCheckCase{"changed_on_disk", 0, 10, 11, "incomplete download"},
                    InstallCheckCase{"removed", 0, 10, -1, "incomplete download"},
                    InstallCheckCase{"short_of_total", 4096, 4095, 4095, "size mismatch"},
                    InstallCheckCase{"short_of_total_file_grown", 4096, 4095, 4096,
                                     "incomplete download"},
                    InstallCheckCase{"more_than_total", 4, 5, 5, "size mismatch"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCommands, InstallWithoutDownload) {
  EXPECT_EQ(install(), error("no download in progress"));
  EXPECT_EQ(exit_requests_, 0);
}

TEST_F(UpdateCommands, AppImageIsMadeExecutableRunsAndTheExitIsRequested) {
  const std::string script = marking_script();
  hand_over("Tool.AppImage", script, script.size());
  const std::string file = folder() + "/Tool.AppImage";
  EXPECT_EQ(install(), nlohmann::json(file));
  EXPECT_EQ(mode_of(file), 0755u);
  EXPECT_EQ(exit_requests_, 1);
  EXPECT_EQ(marks(), "args:\n/dev/null\n");
  // The download stays in the slot: a second install starts the same file again.
  EXPECT_EQ(install(), nlohmann::json(file));
  EXPECT_EQ(exit_requests_, 2);
  EXPECT_EQ(marks(), "args:\n/dev/null\nargs:\n/dev/null\n");
}

TEST_F(UpdateCommands, WindowsInstallersGetTheSilentUpdateArguments) {
  const std::string script = marking_script();
  hand_over("Setup.msi", script, 0);
  // Made executable by hand: on this system such a file only runs if something
  // else marked it so.
  ::chmod((folder() + "/Setup.msi").c_str(), 0755);
  EXPECT_EQ(install(), nlohmann::json(folder() + "/Setup.msi"));
  EXPECT_EQ(marks(), "args:/S /UPDATE /R\n/dev/null\n");
}

TEST_F(UpdateCommands, ExeThatCannotStartKeepsTheApplicationRunning) {
  hand_over("Setup.exe", "MZ\x90\x00 not for this system", 0);
  const auto expected = error("Failed to start installer: Permission denied (os error 13)");
  EXPECT_EQ(install(), expected);
  EXPECT_EQ(install(), expected) << "the slot stays as it was";
  EXPECT_EQ(exit_requests_, 0);
}

TEST_F(UpdateCommands, PackagesGoToTheDesktopOpener) {
  hand_over("tool_1.0_amd64.deb", "!<arch>\n", 8);
  EXPECT_EQ(install(), nlohmann::json(folder() + "/tool_1.0_amd64.deb"));
  EXPECT_EQ(exit_requests_, 1);
  EXPECT_EQ(marks(), folder() + "/tool_1.0_amd64.deb\n/dev/null\n");
}

TEST_F(UpdateCommands, PathsThatAreNotUtf8AreAnsweredWithReplacements) {
  const std::string odd = tmp_.path() + "/caf\xe9";
  ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
  ScopedEnv tmpdir("TMPDIR", odd);
  EXPECT_EQ(begin("x.deb"), nlohmann::json(tmp_.path() + "/caf\ufffd/tovel-update/x.deb"));
  EXPECT_EQ(chunk("QQ"), nlohmann::json(1)) << "the file itself is found by its real bytes";
}

}  // namespace
}  // namespace tovel::update
