// Publication, the last step of a build: writes the rendered documents and
// copies the three verbatim sets (assets, deployment files, licence texts)
// below the output folder, under its ownership marker.
//
// A full build never edits the published folder: it assembles the whole new
// output in a staging folder beside it (".<name>.zarvo-staging-<pid>-<n>"),
// writes the marker last, and exchanges it with the output folder in one
// step, so that the output folder never disappears; the previous output
// ends under the staging name and is removed, never across into another
// file system: an output folder with a mount point below it is refused
// before anything changes. Where the platform refuses
// the exchange, two renames do the swap, keeping the previous folder under
// a backup name (".<name>.zarvo-previous-<pid>-<n>") until the new one is in
// place. At every moment the previous output is either at its place or
// under one of these names. A quick build writes in place, copies only
// files whose source is newer, and never deletes anything it published:
// each file is written whole into a temporary beside its target and then
// renamed over it. Both refuse symbolic links on the way to the output and
// to every file they write.
//
// The staging folder, the backup and every temporary are named in the
// build's record before they are made (src/cleanup/build_record.h), so that
// the next build removes what a killed one left, and nothing else.
#pragma once

#include "src/cleanup/build_record.h"
#include "src/errors/output_error.h"
#include "src/output/copied_file_set.h"
#include "src/output/detail/output_tree.h"
#include "src/output/document_sink.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace zarvo::output {

namespace detail {
class PublishOps;
class StagingFolder;
} // namespace detail

// The three copied sets, in the order publication copies them.
struct CopiedSets {
  const CopiedFileSet &assets;
  const CopiedFileSet &deploy;
  const CopiedFileSet &licenses;
};

// A quick build's publication into the site root joined with `output_dir`,
// in place: the marker first when the folder is absent or empty, then the
// copied files whose source is newer than their copy, then every document.
// Refuses a link between the root and the output folder or on the way to
// a file, a reserved path in a copied set, a folder holding an
// unrecognised marker, and a non-empty folder without a marker. Whatever
// was written before a failure stays. Where the folder written into is no
// longer the output folder once the writing ends (a full build swapped it
// out and removed it), that is the failure, whatever the writing met.
// `record` names each temporary first.
std::expected<void, errors::OutputError> publish_in_place(const std::filesystem::path &site_root,
                                                          const OutputPath &output_dir,
                                                          std::vector<RenderedDocument> documents,
                                                          CopiedSets sets,
                                                          cleanup::BuildRecord &record);

// A full build's publication into the site root joined with `output_dir`.
// Rendering hands it each document as it is made; documents are held until
// several megabytes of them have come and then written into the staging
// folder together, so that only a small run of documents waits in memory.
// publish() writes the last run and the marker, then swaps the staging
// folder in. One dropped before publish() succeeded removes its staging
// folder: a build that fails publishes nothing and leaves the output folder
// as it was.
//
// The checks and writes run in one fixed order whether the documents come
// early or not at all: the links between the root and the output folder,
// the reserved paths of the copied sets, the first look at the output
// folder's place (an unrecognised marker, or a non-empty folder without
// one, is refused unless `clean_output` adopts it), its parent and name,
// the staging folder, the copied sets, the documents in the order they
// came, the marker, a last look at the output folder's place, the swap.
// Every look judges what stands there by one rule, but that
// `clean_output` adopts only the folder that the first look examined,
// known by its identity: an output that another build published there
// meanwhile, or an empty folder, is replaced as the first look would
// replace it; anything else (someone's folder, a link, a file) is left
// where it stands and refused as the first look would refuse it, with
// nothing published. The swap publishes only the staging folder it holds:
// where someone put another folder under its name, that one is moved
// back and the build fails. The first document runs everything up to the
// copied sets; publish() runs it when no document came. The first failure is
// kept and ends all writing; it is reported only by publish(), so that the
// caller, who calls publish() once rendering has succeeded, reports a
// render failure first whenever there is one, as a build that rendered
// everything before publishing would. `record` names the staging folder
// and the backup first.
class StagedOutput final : public DocumentSink {
public:
  StagedOutput(const std::filesystem::path &site_root, const OutputPath &output_dir,
               bool clean_output, CopiedSets sets, cleanup::BuildRecord &record);
  // The same with the swap's renames, exchange and removals done by `ops`.
  StagedOutput(const detail::PublishOps &ops, const std::filesystem::path &site_root,
               const OutputPath &output_dir, bool clean_output, CopiedSets sets,
               cleanup::BuildRecord &record);
  ~StagedOutput() override;
  StagedOutput(const StagedOutput &) = delete;
  StagedOutput &operator=(const StagedOutput &) = delete;

  void add(const OutputPath &path, std::string_view bytes) override;

  // The first failure met so far, or the marker and the swap.
  std::expected<void, errors::OutputError> publish();

private:
  std::expected<void, errors::OutputError> open();
  void write_held();
  std::expected<void, errors::OutputError> swap_in();

  const detail::PublishOps &ops_;
  std::filesystem::path site_root_;
  OutputPath output_dir_;
  std::filesystem::path out_;
  bool clean_output_;
  CopiedSets sets_;
  cleanup::BuildRecord &record_;
  bool opened_ = false;
  std::expected<void, errors::OutputError> status_;
  files::Descriptor parent_; // the output folder's parent
  files::Descriptor first_;  // the output folder as the first look examined it, where it was one
  std::unique_ptr<detail::StagingFolder> staging_; // removed with it unless swapped in
  std::optional<detail::OutputTree> tree_;         // the staging folder, being filled
  std::vector<RenderedDocument> held_;             // not yet written, in the order they came
  std::size_t held_bytes_ = 0;                     // the bytes of held_
};

} // namespace zarvo::output
