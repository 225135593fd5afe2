# Generates a site of about 10,000 pages from the example blog, for the
# development server's load run (load_run.sh).
# Usage: make_site.py EXAMPLE_SITE TARGET POSTS
import os, shutil, sys
src, dst, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
if os.path.exists(dst) and not os.path.exists(os.path.join(dst, "zarvo.toml")):
    sys.exit(f"{dst} exists and is no site; not replacing it")
shutil.rmtree(dst, ignore_errors=True)
shutil.copytree(src, dst)
blog = os.path.join(dst, "content/en/blog")
body = open(os.path.join(blog, "sourdough.md")).read()
for i in range(n):
    name = f"post{i:05d}"
    with open(os.path.join(blog, name + ".page"), "w") as f:
        f.write(f'template = "post.html"\ntitle = "Post {i}"\nsummary = "Number {i}."\n'
                f'authors = ["Ada"]\ncollections = ["blog"]\n'
                f'published = 2026-{1 + i % 12:02d}-{1 + i % 28:02d}T{i % 24:02d}:00:00\n'
                f'taxonomies.tags = ["t{i % 50}"]\ncontent.body = "{name}.md"\n')
    with open(os.path.join(blog, name + ".md"), "w") as f:
        f.write(body)
# Fewer list pages: 50 posts a page.
p = os.path.join(blog, "index.page")
open(p, "w").write(open(p).read().replace("per_page = 2", "per_page = 50"))
