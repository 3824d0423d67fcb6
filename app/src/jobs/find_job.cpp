#include "app/jobs/find_job.h"

#include "app/helper/elevated_run.h"
#include "app/outcome.h"
#include "base/base64.h"
#include "core/recover/search.h"
#include "platform/folder_walk.h"

namespace morvane {
namespace {

Result<Json> helper_find_deleted(const HelperRun& run) {
  return to_json_outcome(
      find_deleted_files(run.system, run.arguments[0], run.arguments[1], run.cancel, run.progress<FindProgress>()));
}

Result<FindResult> search(const Context& context, const std::string& device, const std::string& preview_folder,
                          const CancelFlag& cancel) {
  const auto report = context.progress_events<FindProgress>("find-progress");
  return or_elevated(find_deleted_files(context.system, device, preview_folder, cancel, report), [&] {
    return run_elevated_helper<FindResult>(context, kFindMode, {device, preview_folder}, relay(cancel, report));
  });
}

std::vector<ShownFile> with_previews(const std::vector<DeletedFile>& files, const std::string& preview_folder) {
  const Result<platform::Folder> folder = platform::Folder::open(preview_folder, platform::Links::Refuse);
  std::vector<ShownFile> shown;
  for (const DeletedFile& file : files) {
    shown.push_back({file});
    shown.back().preview = folder && file.preview ? preview_data_url(*folder, *file.preview) : std::nullopt;
  }
  return shown;
}

}  // namespace

const HelperMode kFindMode{.option = "--find-deleted",
                           .usage = "<device> <work dir> <preview dir>",
                           .least_arguments = 3,
                           .work_folder_position = 1,
                           .work_folder = "find",
                           .action = "The search",
                           .body = helper_find_deleted};

std::optional<std::string> preview_data_url(const platform::Folder& folder, const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (!platform::is_plain_name(name) || dot == 0 || dot == std::string::npos) return std::nullopt;
  const Result<std::string> image = folder.read_file(name);
  if (!image) return std::nullopt;
  const std::string extension = name.substr(dot + 1);
  const bool names_its_type = extension == "webp" || extension == "png" || extension == "gif";
  return fmt::format("data:image/{};base64,{}", names_its_type ? extension : "jpeg", encode_base64(as_bytes(*image)));
}

Result<FindFinished> run_find_job(const Context& context, const std::string& mount, const std::string& device,
                                  const CancelFlag& cancel) {
  const std::string preview_folder = context.data_path(kPreviewFolder);
  FindResult result = TRY(search(context, device, preview_folder, cancel));
  FindFinished finished{.mount = mount,
                        .file_system = result.file_system,
                        .files = with_previews(result.files, preview_folder),
                        .free_bytes = result.free_bytes,
                        .cancelled = result.cancelled,
                        .truncated = result.truncated};
  std::ignore = platform::remove_tree(preview_folder);
  *context.state.last_search.lock() = FoundFiles{mount, std::move(result)};
  return finished;
}

}  // namespace morvane
