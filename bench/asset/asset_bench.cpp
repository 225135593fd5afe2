// The asset catalogue of a generated site: 2,000 page-local files per
// locale (a quarter of them PNG images, whose headers are probed) and 500
// files below content/assets, catalogued for two locales; reference
// lookups against it; and SHA-384 integrity values of every file.
#include "src/asset/collect_assets.h"
#include "src/asset/integrity.h"
#include "src/asset/references.h"
#include "src/files/path_set.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace zarvo;

const bcp47::Locale en{"en", {}, {}, {}};
const bcp47::Locale fr{"fr", {}, {}, {}};

std::string png_header() {
  // The explicit length of 24 is needed because the literal holds NUL bytes, at which the plain
  // constructor would stop. It covers the 8-byte signature, the chunk length, the IHDR name and
  // two big-endian numbers: 0x0280 is a width of 640, 0x01e0 a height of 480.
  return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x80\0\0\x01\xe0", 24);
}

// The generated site, written once into a temporary folder.
class GeneratedSite {
public:
  GeneratedSite() {
    char pattern[] = "/tmp/zarvo-asset-bench-XXXXXX";
    // mkdtemp replaces the X characters in the buffer itself, so the pattern must be a writable
    // array rather than a pointer to a literal.
    root_ = ::mkdtemp(pattern);
    for (const char *locale : {"en", "fr"}) {
      for (int i = 0; i < 2000; ++i) {
        const bool image = i % 4 == 0;
        // The remainder spreads each locale over 40 folders of 50 files. File 123 goes to section3
        // as CSS, since 123 % 40 is 3 and 123 % 4 is not 0. ResolveReferences relies on this
        // layout.
        write(fs::path("content") / locale / ("section" + std::to_string(i % 40)) /
                  ("file" + std::to_string(i) + (image ? ".png" : ".css")),
              image ? png_header() + std::string(4000, 'p') : std::string(4000, 'c'));
      }
    }
    for (int i = 0; i < 500; ++i) {
      write(fs::path("content/assets/lib") / ("app.v" + std::to_string(i + 1) + ".js"),
            std::string(4000, 'j'));
    }
    // The walks run only after every file is written, since they are stored once and later reused
    // by sources() as the listing of the site.
    site_assets_ = *files::walk_directory(root_ / "content/assets");
    for (const bcp47::Locale &locale : {en, fr}) {
      walks_[locale] = *files::walk_directory(root_ / "content" / locale.language);
    }
  }
  ~GeneratedSite() { fs::remove_all(root_); }

  // The result points into consumed_, so it must not outlive this object. Callers go through
  // generated(), whose site lives until the program exits.
  std::map<bcp47::Locale, asset::LocaleAssetSources> sources() const {
    std::map<bcp47::Locale, asset::LocaleAssetSources> sources;
    for (const auto &[locale, walk] : walks_) {
      sources[locale] = {root_ / "content" / locale.language,
                         walk,
                         &consumed_,
                         locale == en ? "" : locale.language,
                         root_ / "content/assets",
                         site_assets_,
                         nullptr};
    }
    return sources;
  }

private:
  void write(const fs::path &relative, const std::string &bytes) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }

  fs::path root_;
  // Nothing is ever added to this set, so no file of either locale counts as consumed.
  files::PathSet consumed_;
  std::vector<files::WalkEntry> site_assets_;
  std::map<bcp47::Locale, std::vector<files::WalkEntry>> walks_;
};

// The site is built on the first call and shared by all benchmarks here. Its destructor removes
// the folder at normal program exit.
const GeneratedSite &generated() {
  static const GeneratedSite site;
  return site;
}

void CollectAssets(benchmark::State &state) {
  const auto sources = generated().sources();
  for (auto _ : state) {
    auto catalog = asset::collect_assets(sources);
    benchmark::DoNotOptimize(catalog);
  }
  // Two locales of 2,000 files each plus the 500 shared ones make 4,500.
  state.SetItemsProcessed(state.iterations() * 4500); // files examined
}
BENCHMARK(CollectAssets)->Unit(benchmark::kMillisecond);

void ResolveReferences(benchmark::State &state) {
  auto catalog =
      std::make_shared<asset::AssetCatalog>(*asset::collect_assets(generated().sources()));
  const asset::AssetContext context{"/", nullptr, fr, catalog, nullptr};
  // The first and third ids name files that were written. The second names no file exactly, as the
  // folder holds app.v1.js to app.v500.js, and the last has no counterpart at all.
  const std::string ids[] = {"section3/file123.css", "assets/lib/app.js", "section0/file0.png",
                             "missing/file.css"};
  for (auto _ : state) {
    for (const std::string &id : ids) {
      auto resolved = asset::resolve_asset_reference(context, id, false);
      benchmark::DoNotOptimize(resolved);
    }
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(ResolveReferences);

void IntegrityValues(benchmark::State &state) {
  const auto catalog = *asset::collect_assets(generated().sources());
  for (auto _ : state) {
    auto values = asset::compute_asset_integrity(catalog, config::IntegrityAlgorithm::sha384);
    benchmark::DoNotOptimize(values);
  }
  // Counts 4,000 filler bytes for each of the 4,500 files, so 18 MB per iteration.
  state.SetBytesProcessed(state.iterations() * 4500 * 4000);
}
BENCHMARK(IntegrityValues)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
