#!/usr/bin/env python3
"""Writes the whole-site benchmark: a blog of N posts, once as a Zarvo site
and once in the layout of the peer generator we time against, both from one
seed so that they hold the same text.

Usage: generate.py N OUT [--seed S] [--tag-per-post]
Writes OUT/zarvo/ and OUT/peer/.

Each post has a title, a date, 3 of 50 tags and a body of headings,
paragraphs, a list with inline markup, a fenced Python block, a link and a
pipe table. The home page, the posts page and every tag page list titles 10
to a page; a sitemap is written, no feeds. With --tag-per-post, post i
brings a tag of its own, tag<i>, and takes two more of the tags before it
(of the first three for the first posts): N posts carry N distinct tags.
"""

import argparse
import os

WORDS = [
    "amber", "basil", "cedar", "delta", "ember", "fjord", "grove", "harbor",
    "island", "juniper", "kettle", "lantern", "meadow", "nectar", "orchard",
    "pebble", "quarry", "river", "saffron",
]
TAGS = 50
TAGS_PER_POST = 3
PER_PAGE = 10


class Random:
    """SplitMix64: the same numbers on every Python, so a seed names a site."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def word(self):
        return WORDS[self.below(len(WORDS))]

    def words(self, count):
        return " ".join(self.word() for _ in range(count))

    def sentence(self, count):
        text = self.words(count)
        return text[0].upper() + text[1:] + "."


class Post:
    def __init__(self, index, rnd, tag_per_post=False):
        self.name = "post-%d" % index
        self.title = "%s %s %d" % (rnd.word().capitalize(), rnd.word(), index)
        day = rnd.below(3650)
        year, month, dom = civil_from_days(day + 18262)  # from 2020-01-01
        self.date = "%04d-%02d-%02dT%02d:%02d:00" % (
            year, month, dom, rnd.below(24), rnd.below(60))
        tags = ["tag%d" % index] if tag_per_post else []
        pool = max(index + 1, TAGS_PER_POST) if tag_per_post else TAGS
        while len(tags) < TAGS_PER_POST:
            tag = "tag%d" % rnd.below(pool)
            if tag not in tags:
                tags.append(tag)
        self.tags = tags
        self.body = body(rnd)


def civil_from_days(z):
    """The proleptic Gregorian date of a count of days since 1970-01-01."""
    z += 719468
    era = z // 146097
    doe = z - era * 146097
    yoe = (doe - doe // 1460 + doe // 36524 - doe // 146096) // 365
    y = yoe + era * 400
    doy = doe - (365 * yoe + yoe // 4 - yoe // 100)
    mp = (5 * doy + 2) // 153
    d = doy - (153 * mp + 2) // 5 + 1
    m = mp + 3 if mp < 10 else mp - 9
    return (y + (1 if m <= 2 else 0), m, d)


def body(rnd):
    w = rnd.word
    return "\n".join([
        "# %s %s" % (w().capitalize(), w()),
        "",
        rnd.sentence(60),
        "",
        "## %s %s" % (w().capitalize(), w()),
        "",
        rnd.sentence(80),
        "",
        "- *%s* %s" % (w(), w()),
        "- **%s** %s" % (w(), w()),
        "- `%s` %s" % (w(), w()),
        "",
        "```python",
        "def %s(%s):" % (w(), w()),
        "    %s = %d" % (w(), rnd.below(100)),
        "    return %s" % w(),
        "```",
        "",
        "## %s %s" % (w().capitalize(), w()),
        "",
        rnd.sentence(70),
        "",
        "See [%s](https://example.org/%s)." % (w(), w()),
        "",
        "| %s | %s |" % (w(), w()),
        "|---|---|",
        "| %s | %s |" % (w(), w()),
        "| %s | %s |" % (w(), w()),
        "",
        rnd.sentence(50),
        "",
    ])


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


ZARVO_CONFIG = """[site]
origin = "https://bench.example.org"
time_zone = "UTC"

[i18n]
default_locale = "en"
locales.en.direction = "ltr"

[collections.posts]
order = "published-desc"

[taxonomies.tags]
collection = "posts"
path = "tags"
index_template = "tags/index.html"
term_template = "tags/term.html"
per_page = %d

[markdown]
extensions = ["tables"]

[markdown.highlighting]
stylesheet = "code.css"
theme = { light = "github-light", dark = "github-dark" }

[sitemap]
""" % PER_PAGE

ZARVO_TEMPLATES = {
    "base.html": """<!doctype html>
<html lang="{{ locale.code }}">
<head>
<meta charset="utf-8">
<title>{% block title %}{{ page.title }}{% endblock %} · {{ t(id="site-title") }}</title>
</head>
<body>
<header><a href="{{ root }}">{{ t(id="site-title") }}</a> · <a href="{{ root }}posts/">posts</a> · <a href="{{ root }}tags/">tags</a></header>
<main>
{% block main %}{% endblock %}
</main>
</body>
</html>
""",
    "single.html": """{% extends "base.html" %}
{% block main %}
<article>
<h1>{{ page.title }}</h1>
<p>{{ format_date(value=page.published, style="long") }}{% for tag in page.taxonomies.tags %} · <a href="{{ tag.relative_url }}">{{ tag.name }}</a>{% endfor %}</p>
{{ markdown(content="body") }}
</article>
{% endblock %}
""",
    "list.html": """{% extends "base.html" %}
{% block main %}
<h1>{{ page.title }}</h1>
<ul>
{% for post in pagination.pages %}<li><a href="{{ post.relative_url }}">{{ post.title }}</a></li>
{% endfor %}</ul>
{% if pagination.previous %}<a href="{{ pagination.previous.relative_url }}">newer</a>{% endif %}
{% if pagination.next %}<a href="{{ pagination.next.relative_url }}">older</a>{% endif %}
{% endblock %}
""",
    "tags/index.html": """{% extends "base.html" %}
{% block title %}Tags{% endblock %}
{% block main %}
<h1>Tags</h1>
<ul>
{% for term in taxonomy.terms %}<li><a href="{{ term.relative_url }}">{{ term.name }}</a></li>
{% endfor %}</ul>
{% endblock %}
""",
    "tags/term.html": """{% extends "base.html" %}
{% block title %}{{ taxonomy.term.name }}{% endblock %}
{% block main %}
<h1>{{ taxonomy.term.name }}</h1>
<ul>
{% for post in pagination.pages %}<li><a href="{{ post.relative_url }}">{{ post.title }}</a></li>
{% endfor %}</ul>
{% if pagination.previous %}<a href="{{ pagination.previous.relative_url }}">newer</a>{% endif %}
{% if pagination.next %}<a href="{{ pagination.next.relative_url }}">older</a>{% endif %}
{% endblock %}
""",
}


def list_page(title):
    return ('template = "list.html"\ntitle = %s\n\n[pagination]\ncollection = "posts"\n'
            'per_page = %d\n' % (quoted(title), PER_PAGE))


def write_zarvo(root, posts):
    write(os.path.join(root, "zarvo.toml"), ZARVO_CONFIG)
    write(os.path.join(root, "locales/en/main.ftl"), "site-title = Bench\n")
    for name, text in ZARVO_TEMPLATES.items():
        write(os.path.join(root, "templates", name), text)
    content = os.path.join(root, "content/en")
    write(os.path.join(content, "index.page"), list_page("Bench"))
    write(os.path.join(content, "posts/index.page"), list_page("Posts"))
    for post in posts:
        base = os.path.join(content, "posts", post.name)
        write(base + ".page", "\n".join([
            'template = "single.html"',
            "title = %s" % quoted(post.title),
            'collections = ["posts"]',
            "published = %s" % post.date,
            "taxonomies.tags = [%s]" % ", ".join(quoted(t) for t in post.tags),
            'content.body = "%s.md"' % post.name,
            "",
        ]))
        write(base + ".md", post.body)


PEER_CONFIG = """baseURL = "https://bench.example.org/"
languageCode = "en"
title = "Bench"
disableKinds = ["RSS"]
paginate = %d

[taxonomies]
tag = "tags"

[markup.highlight]
noClasses = false
""" % PER_PAGE

PEER_LAYOUTS = {
    "_default/baseof.html": """<!doctype html>
<html lang="{{ site.LanguageCode }}">
<head>
<meta charset="utf-8">
<title>{{ block "title" . }}{{ .Title }}{{ end }} · {{ site.Title }}</title>
</head>
<body>
<header><a href="{{ "" | relURL }}">{{ site.Title }}</a> · <a href="{{ "posts/" | relURL }}">posts</a> · <a href="{{ "tags/" | relURL }}">tags</a></header>
<main>
{{ block "main" . }}{{ end }}
</main>
</body>
</html>
""",
    "_default/single.html": """{{ define "main" }}
<article>
<h1>{{ .Title }}</h1>
<p>{{ .Date.Format "January 2, 2006" }}{{ range .GetTerms "tags" }} · <a href="{{ .RelPermalink }}">{{ .LinkTitle }}</a>{{ end }}</p>
{{ .Content }}
</article>
{{ end }}
""",
    "_default/list.html": """{{ define "main" }}
<h1>{{ .Title }}</h1>
<ul>
{{ $pages := .Pages }}{{ if .IsHome }}{{ $pages = where site.RegularPages "Section" "posts" }}{{ end }}
{{ $pager := .Paginate $pages.ByDate.Reverse }}{{ range $pager.Pages }}<li><a href="{{ .RelPermalink }}">{{ .Title }}</a></li>
{{ end }}</ul>
{{ if $pager.HasPrev }}<a href="{{ $pager.Prev.URL }}">newer</a>{{ end }}
{{ if $pager.HasNext }}<a href="{{ $pager.Next.URL }}">older</a>{{ end }}
{{ end }}
""",
    "_default/terms.html": """{{ define "title" }}Tags{{ end }}
{{ define "main" }}
<h1>Tags</h1>
<ul>
{{ range .Data.Terms.Alphabetical }}<li><a href="{{ .Page.RelPermalink }}">{{ .Page.Title }}</a></li>
{{ end }}</ul>
{{ end }}
""",
}


def write_peer(root, posts):
    write(os.path.join(root, "config.toml"), PEER_CONFIG)
    for name, text in PEER_LAYOUTS.items():
        write(os.path.join(root, "layouts", name), text)
    write(os.path.join(root, "content/posts/_index.md"), "---\ntitle: Posts\n---\n")
    for post in posts:
        write(os.path.join(root, "content/posts", post.name + ".md"), "\n".join([
            "---",
            "title: %s" % quoted(post.title),
            "date: %sZ" % post.date,
            "tags: [%s]" % ", ".join(post.tags),
            "---",
            post.body,
        ]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("posts", type=int)
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--tag-per-post", action="store_true",
                        help="each post brings a tag of its own")
    args = parser.parse_args()
    rnd = Random(args.seed)
    posts = [Post(i, rnd, args.tag_per_post) for i in range(args.posts)]
    write_zarvo(os.path.join(args.out, "zarvo"), posts)
    write_peer(os.path.join(args.out, "peer"), posts)


if __name__ == "__main__":
    main()
