#include "tovel/update/update_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include <tovel/process/spawn.h>
#include <tovel/process/system_error.h>
#include <tovel/text/utf8.h>
#include <tovel/update/base64_chunk.h>
#include <tovel/update/installer_name.h>
#include <tovel/update/update_texts.h>

#include "download_files.h"
#include "unique_fd.h"
#include "update_folder_access.h"

namespace tovel::update {
namespace {

std::unexpected<std::string> fail(std::string_view text) {
  return std::unexpected(std::string(text));
}

std::unexpected<std::string> system_failure(int code) {
  return std::unexpected(process::system_error_text(code));
}

// Paths are operating-system bytes, but the page's answer is JSON text.
nlohmann::json path_as_json(std::string_view path) {
  return nlohmann::json(text::to_valid_utf8(path));
}

// Writes all of `bytes`, resuming after short writes and interruptions.
int write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

std::string_view file_name_of(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Installers are started from the file that was checked, not looked up by their path again.
process::Command installer_command(const std::string& path, const DownloadFiles& files) {
  process::Command command{.program = path,
                           .args = {},
                           .output = process::ChildOutput::null_device,
                           .program_fd = files.file.get()};
  switch (installer_kind(file_name_of(path)).value_or(InstallerKind::deb)) {
    case InstallerKind::windows_exe:
    case InstallerKind::windows_msi:
      command.args = {"/S", "/UPDATE", "/R"};
      break;
    case InstallerKind::appimage: {
      // An AppImage runs only when executable; if this fails, the start below reports why. The
      // kept descriptor opens nothing by itself, so its file is reached through /proc.
      const std::string kept = "/proc/self/fd/" + std::to_string(files.file.get());
      (void)::chmod(kept.c_str(), 0755);
      break;
    }
    case InstallerKind::deb:
      // Packages go to the desktop's package installer, which takes a path; the caller has
      // just confirmed that the path still leads to the checked file.
      command.program = "xdg-open";
      command.program_fd = -1;
      command.args = {path};
      break;
  }
  return command;
}

}  // namespace

std::expected<nlohmann::json, std::string> tovel_update_begin(Caller caller, DownloadSlot& slot,
                                                              std::string_view filename,
                                                              std::uint64_t total) {
  if (caller != Caller::own_page) return fail(texts::not_own_page);

  auto name = sanitize_installer_name(filename);
  if (!name) return std::unexpected(std::move(name.error()));

  auto folder = open_update_folder();
  if (!folder) return std::unexpected(std::move(folder.error()));
  std::string path = folder->path + "/" + *name;

  // Relative to the checked folder and never through a symbolic link, so the
  // file is where the check said it would be.
  auto files = create_download_file(std::move(*folder), std::move(*name));
  if (!files) return std::unexpected(std::move(files.error()));

  auto held = slot.lock();
  if (!held) return std::unexpected(std::move(held.error()));
  held->pending() =
      PendingDownload{.path = path,
                      .files = std::make_shared<const DownloadFiles>(std::move(*files)),
                      .total = total,
                      .received = 0};
  return path_as_json(path);
}

std::expected<nlohmann::json, std::string> tovel_update_chunk(Caller caller, DownloadSlot& slot,
                                                              std::string_view data,
                                                              const ProgressSink& emit_progress) {
  if (caller != Caller::own_page) return fail(texts::not_own_page);

  // Decoded before the lock: a bad chunk must not hold up the others.
  auto bytes = decode_chunk_base64(data);
  if (!bytes) return std::unexpected(std::move(bytes.error()));

  UpdateProgress progress;
  {
    auto held = slot.lock();
    if (!held) return std::unexpected(std::move(held.error()));
    if (!held->pending()) return fail(texts::no_download);
    PendingDownload& download = *held->pending();

    // Opened anew for every chunk and never created here: a file removed or
    // replaced behind our back fails the chunk instead of starting a truncated
    // installer.
    auto file = open_for_append(*download.files);
    if (!file) return system_failure(file.error());
    if (int e = write_all(file->get(), *bytes)) return system_failure(e);
    file->reset();

    download.received += bytes->size();
    progress.received = download.received;
    progress.total = download.total;
  }
  progress.percent = progress_percent(progress.received, progress.total);
  if (emit_progress) emit_progress(progress);
  return nlohmann::json(progress.received);
}

std::expected<nlohmann::json, std::string> tovel_update_install(Caller caller, DownloadSlot& slot,
                                                                const ExitRequest& request_exit) {
  if (caller != Caller::own_page) return fail(texts::not_own_page);

  PendingDownload download;
  {
    auto held = slot.lock();
    if (!held) return std::unexpected(std::move(held.error()));
    if (!held->pending()) return fail(texts::no_download);
    download = *held->pending();
  }

  // A folder or file swapped in since begin is not the download: nothing of it is started.
  const auto info = checked_file(*download.files, download.path);
  if (!info || info->st_size == 0 ||
      static_cast<std::uint64_t>(info->st_size) != download.received) {
    return fail(texts::incomplete_download);
  }
  if (download.total != 0 && download.total != download.received) return fail(texts::size_mismatch);

  if (auto started = process::spawn_process(installer_command(download.path, *download.files));
      !started) {
    return std::unexpected(std::string(texts::failed_to_start) + started.error().display_text());
  }
  if (request_exit) request_exit();
  return path_as_json(download.path);
}

}  // namespace tovel::update
