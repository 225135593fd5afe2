/*
 * Lays out a small site that a real build can render from end to end: configuration, one page with
 * its Markdown body, an asset and a template. The caller chooses what the second renderer's shell
 * runs.
 */
#include "tests/e2e/renderer_site.h"

#include <string>

namespace zarvo::e2e {

void write_renderer_site(files::testing::TempTree &tree, std::string_view workspace_arguments) {
  // The caller's text is spliced between the brackets unescaped, so it must already be valid TOML
  // list items. The 3600-second timeouts far exceed the two minutes run_process allows.
  tree.file("site/zarvo.toml",
            "[site]\n"
            "origin = \"https://example.org\"\n"
            "time_zone = \"UTC\"\n"
            "[i18n]\n"
            "default_locale = \"en\"\n"
            "locales.en.direction = \"ltr\"\n"
            "[renderers.shout]\n"
            "protocol = \"stream\"\n"
            "program = \"/bin/sh\"\n"
            "timeout_seconds = 3600\n"
            "cache_identity = \"shout-1\"\n"
            "inputs = [\"body\"]\n"
            "result = \"html\"\n"
            "block.arguments = ['-c', 'printf \"<p>\"; tr a-z A-Z; printf \"</p>\"']\n"
            "[renderers.copy]\n"
            "protocol = \"workspace\"\n"
            "program = \"/bin/sh\"\n"
            "timeout_seconds = 3600\n"
            "cache_identity = \"copy-1\"\n"
            "inputs = [\"body\"]\n"
            "input_extension = \"txt\"\n"
            "result = \"html\"\n"
            "block.arguments = [" +
                std::string(workspace_arguments) + "]\n");
  tree.file("site/content/en/index.page",
            "template = \"page.html\"\ntitle = \"Home\"\ncontent.body = \"index.md\"\n");
  // With nothing between the two blocks, their results adjoin on the page: `hello` becomes
  // `<p>HELLO</p>`, directly followed by the second program's paragraph.
  tree.file("site/content/en/index.md",
            "Before.\n\n:::render[shout]\nhello\n:::\n\n:::render[copy]\nworld\n:::\n");
  tree.file("site/content/assets/app.css", "body{}");
  tree.file("site/templates/page.html", "<head></head>{{ markdown(content=\"body\") }}");
}

} // namespace zarvo::e2e
