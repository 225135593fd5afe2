#include "src/server/reload/reload.h"

namespace zarvo::server {

std::string_view reload_script() {
  // The marker's length (17) is what separates the base path from the
  // script's own path; the generation travels from the script's URL to the
  // event stream so that the server can skip the generation the page shows.
  return R"js((() => {
  const script = document.currentScript;
  if (!script) {
    return;
  }
  const source = new URL(script.src, document.baseURI);
  const marker = "__zarvo/reload.js";
  const basePath = source.pathname.slice(0, source.pathname.length - marker.length);
  const events = new URL("events", source);
  if (source.searchParams.has("generation")) {
    events.searchParams.set("generation", source.searchParams.get("generation"));
  }
  const stream = new EventSource(events.href);
  stream.addEventListener("reload", (event) => {
    const nextBasePath = JSON.parse(event.data)["base_path"];
    if (nextBasePath === basePath) {
      window.location.reload();
      return;
    }
    const path = window.location.pathname;
    const rest = path.startsWith(basePath) ? path.slice(basePath.length) : "";
    window.location.assign(nextBasePath + rest + window.location.search + window.location.hash);
  });
})();
)js";
}

} // namespace zarvo::server
