"""The sites of the scaling matrix (scripts/bench-scaling --matrix): one small
site per dimension, grown in that dimension alone.

Each dimension is a function `write_NAME(root, n)` that writes a whole site
into `root` with `n` units of the dimension and everything else small, and a
`Dimension` record that names it, its unit, the size of its empty site (the
same site with nothing of the dimension) and its default sizes. The matrix
subtracts the empty site's cost from every size's, so that what is left is
what the units cost.

The templates do a fixed amount of work per document: none lists every
member of something on every page, which would make a site quadratic by its
own templates rather than by the program.
"""

import os
import sys
from dataclasses import dataclass

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate  # noqa: E402  (the whole-site blog, for the posts dimension)


@dataclass
class Dimension:
    name: str
    unit: str
    write: object
    sizes: tuple
    base: int = 0
    about: str = ""


def write(root, relative, text):
    generate.write(os.path.join(root, relative), text)


quoted = generate.quoted

# The blog's site and locale tables, without its collection and taxonomy.
BASE_CONFIG = generate.ZARVO_CONFIG.split("\n[collections.")[0]

PAGE_TEMPLATE = """<!doctype html>
<html lang="{{ locale.code }}">
<head><meta charset="utf-8"><title>{{ page.title }} · {{ t(id="site-title") }}</title></head>
<body>
<h1>{{ page.title }}</h1>
{% block main %}{% endblock %}
</body>
</html>
"""

MARKDOWN_TEMPLATE = """{% extends "page.html" %}
{% block main %}{{ markdown(content="body") }}{% endblock %}
"""

LIST_TEMPLATE = """{% extends "page.html" %}
{% block main %}<ul>
{% for item in pagination.pages %}<li><a href="{{ item.relative_url }}">{{ item.title }}</a></li>
{% endfor %}</ul>
{% if pagination.previous %}<a href="{{ pagination.previous.relative_url }}">newer</a>{% endif %}
{% for link in pagination.navigation %}{% if link.kind == "link" %}<a href="{{ link.relative_url }}">{{ link.page_number }}</a>{% endif %}{% endfor %}
{% if pagination.next %}<a href="{{ pagination.next.relative_url }}">older</a>{% endif %}
{% endblock %}
"""

TAXONOMY_INDEX_TEMPLATE = """<!doctype html>
<title>{{ taxonomy.name }}</title>
<ul>
{% for term in taxonomy.terms %}<li><a href="{{ term.relative_url }}">{{ term.name }}</a> {{ term.count }}</li>
{% endfor %}</ul>
"""

TAXONOMY_TERM_TEMPLATE = """<!doctype html>
<title>{{ taxonomy.term.name }}</title>
<ul>
{% for item in pagination.pages %}<li><a href="{{ item.relative_url }}">{{ item.title }}</a></li>
{% endfor %}</ul>
{% if pagination.next %}<a href="{{ pagination.next.relative_url }}">older</a>{% endif %}
"""

TAGGED_TEMPLATE = """{% extends "page.html" %}
{% block main %}{% for name, terms in page.taxonomies %}{% for term in terms %}<a href="{{ term.relative_url }}">{{ term.name }}</a>
{% endfor %}{% endfor %}{% endblock %}
"""


class Site:
    """A small site: one locale, a home page, and what a dimension adds."""

    def __init__(self, root):
        self.root = root
        self.config = [BASE_CONFIG]
        self.messages = ["site-title = Bench"]
        self.templates = {"page.html": PAGE_TEMPLATE, "markdown.html": MARKDOWN_TEMPLATE}
        self.pages = []

    def page(self, page_id, fields, body=None, locale="en"):
        """A page file of `fields` (TOML lines); with `body`, its Markdown
        content `body` in a file beside it."""
        lines = list(fields)
        if body is not None:
            lines.append('content.body = "%s.md"' % os.path.basename(page_id))
            write(self.root, "content/%s/%s.md" % (locale, page_id), body)
        write(self.root, "content/%s/%s.page" % (locale, page_id), "\n".join(lines) + "\n")

    def finish(self, locales=("en",)):
        write(self.root, "zarvo.toml", "\n".join(self.config))
        for locale in locales:
            write(self.root, "locales/%s/main.ftl" % locale, "\n".join(self.messages) + "\n")
        for name, text in self.templates.items():
            write(self.root, "templates/" + name, text)
        self.page("index", ['template = "page.html"', 'title = "Bench"'])


def titled(template, title, *more):
    return ['template = "%s"' % template, "title = %s" % quoted(title), *more]


def published(index):
    return "published = 2024-01-01T00:00:00" if index < 0 else (
        "published = %04d-%02d-%02dT%02d:%02d:00" % (
            2000 + index // 8640 % 100, index // 720 % 12 + 1, index // 24 % 28 + 1,
            index % 24, index % 60))


def taxonomy_config(name, collection="posts", per_page=10):
    return """
[taxonomies.%s]
collection = "%s"
path = "%s"
index_template = "taxonomy/index.html"
term_template = "taxonomy/term.html"
per_page = %d
""" % (name, collection, name, per_page)


def post(index, *more):
    return titled("tagged.html", "Post %d" % index, 'collections = ["posts"]', published(index),
                  *more)


# --- the dimensions ---------------------------------------------------------


def write_posts(root, n):
    """The whole-site blog of bench/site/generate.py with n posts."""
    rnd = generate.Random(19)
    generate.write_zarvo(root, [generate.Post(i, rnd) for i in range(n)])


def write_pages(root, n):
    site = Site(root)
    for i in range(n):
        site.page("p%d" % i, titled("page.html", "Page %d" % i))
    site.finish()


def tagged_site(root, taxonomies=("tags",)):
    """A site whose posts collection is classified by `taxonomies`."""
    site = Site(root)
    site.config.append('[collections.posts]\norder = "published-desc"\n')
    for name in taxonomies:
        site.config.append(taxonomy_config(name))
    site.templates["taxonomy/index.html"] = TAXONOMY_INDEX_TEMPLATE
    site.templates["taxonomy/term.html"] = TAXONOMY_TERM_TEMPLATE
    site.templates["tagged.html"] = TAGGED_TEMPLATE
    return site


def write_terms(root, n):
    """One taxonomy of n distinct terms, each on one page of its own."""
    site = tagged_site(root)
    for i in range(n):
        site.page("posts/p%d" % i, post(i, 'taxonomies.tags = ["term-%d"]' % i))
    site.finish()


def write_terms_on_a_page(root, n):
    """One page that carries n distinct terms of one taxonomy."""
    site = tagged_site(root)
    terms = ", ".join('"term-%d"' % i for i in range(n))
    site.page("posts/p0", post(0, *(["taxonomies.tags = [%s]" % terms] if n else [])))
    site.finish()


def write_pages_of_a_term(root, n):
    """n pages that all carry one term, listed 10 to a term page."""
    site = tagged_site(root)
    for i in range(n):
        site.page("posts/p%d" % i, post(i, 'taxonomies.tags = ["common"]'))
    site.finish()


def write_taxonomies(root, n):
    """n taxonomies, each with one term that four pages carry."""
    site = tagged_site(root, ["t%d" % t for t in range(n)])
    terms = ['taxonomies.t%d = ["x"]' % t for t in range(n)]
    for i in range(4):
        site.page("posts/p%d" % i, post(i, *terms))
    site.finish()


def write_collections(root, n):
    """n collections of two pages each; a page shows its neighbours."""
    site = Site(root)
    for c in range(n):
        site.config.append('[collections.c%d]\norder = "published-desc"\n' % c)
    site.templates["member.html"] = """{% extends "page.html" %}
{% block main %}{% set around = collection_neighbors(name=page.extra.collection) %}{% if around.before %}<a href="{{ around.before.relative_url }}">{{ around.before.title }}</a>{% endif %}
{% if around.after %}<a href="{{ around.after.relative_url }}">{{ around.after.title }}</a>{% endif %}{% endblock %}
"""
    for c in range(n):
        for i in range(2):
            site.page("c%d/p%d" % (c, i), titled(
                "member.html", "Page %d of %d" % (i, c), 'collections = ["c%d"]' % c,
                published(i), 'extra.collection = "c%d"' % c))
    site.finish()


def write_collection_members(root, n):
    """One collection of n pages; each page shows its neighbours."""
    site = Site(root)
    site.config.append('[collections.posts]\norder = "published-desc"\n')
    site.templates["member.html"] = """{% extends "page.html" %}
{% block main %}{% set around = collection_neighbors(name="posts") %}{% if around.before %}<a href="{{ around.before.relative_url }}">{{ around.before.title }}</a>{% endif %}
{% if around.after %}<a href="{{ around.after.relative_url }}">{{ around.after.title }}</a>{% endif %}{% endblock %}
"""
    for i in range(n):
        site.page("posts/p%d" % i, titled("member.html", "Post %d" % i, 'collections = ["posts"]',
                                          published(i)))
    site.finish()


def write_listing_pages(root, n):
    """One collection of n pages listed one to a page: n listing pages."""
    site = Site(root)
    site.config.append('[collections.posts]\norder = "published-desc"\n')
    site.templates["list.html"] = LIST_TEMPLATE
    for i in range(n):
        site.page("posts/p%d" % i, titled("page.html", "Post %d" % i, 'collections = ["posts"]',
                                          published(i)))
    site.page("posts/index", titled("list.html", "Posts", "collections = []",
                                    'pagination = { collection = "posts", per_page = 1 }'))
    site.finish()


SERIES_CONFIG = """
[series]
path = "series"
index_template = "series/index.html"
listing_template = "series/listing.html"
index_title_key = "series-index"
per_page = %d
"""

SERIES_TEMPLATES = {
    "series/index.html": """<!doctype html>
<title>{{ series.title }}</title>
<ul>
{% for one in series.series | default(value=[]) %}<li><a href="{{ one.relative_url }}">{{ one.title }}</a> {{ one.count }}</li>
{% endfor %}</ul>
""",
    "series/listing.html": """<!doctype html>
<title>{{ series.title }}</title>
<ol start="{{ pagination.first_item_number }}">
{% for item in pagination.pages %}<li><a href="{{ item.relative_url }}">{{ item.title }}</a></li>
{% endfor %}</ol>
{% if pagination.previous %}<a href="{{ pagination.previous.relative_url }}">before</a>{% endif %}
{% if pagination.next %}<a href="{{ pagination.next.relative_url }}">after</a>{% endif %}
""",
    "part.html": """{% extends "page.html" %}
{% block main %}{% for part in page.series %}<p>{{ part.number }} / {{ part.total }}: <a href="{{ part.relative_url }}">{{ part.title }}</a>
{% if part.previous %}<a href="{{ part.previous.relative_url }}">before</a>{% endif %}
{% if part.next %}<a href="{{ part.next.relative_url }}">after</a>{% endif %}</p>
{% endfor %}{% endblock %}
""",
}


def series_site(root, per_page):
    site = Site(root)
    site.config.append(SERIES_CONFIG % per_page)
    site.messages += ["series-index = Series", "series-title = A Series"]
    site.templates.update(SERIES_TEMPLATES)
    return site


def write_series(root, n):
    """n Series of two members each."""
    site = series_site(root, 10)
    for s in range(n):
        site.config.append('[series.definitions.s%d]\ntitle_key = "series-title"\n' % s)
        for position in (1, 2):
            site.page("s%d/p%d" % (s, position), titled(
                "part.html", "Part %d of %d" % (position, s),
                '[[series]]\nid = "s%d"\nposition = %d' % (s, position)))
    if n == 0:
        site.config.append("[series.definitions]\n")
    site.finish()


def write_series_members(root, n):
    """One Series of n members, listed one to a page."""
    site = series_site(root, 1)
    site.config.append('[series.definitions.trip]\ntitle_key = "series-title"\n')
    for i in range(n):
        site.page("trip/p%d" % i, titled("part.html", "Leg %d" % i,
                                         '[[series]]\nid = "trip"\nposition = %d' % (i + 1)))
    site.finish()


def locale_tag(index):
    """A distinct, well-formed language tag per index: a language of the
    private-use range and a region."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    digits = [index // 26 ** place % 26 for place in range(4)]
    return "q%s%s-%s%s" % (letters[digits[3] % 20], letters[digits[2]],
                           letters[digits[1]].upper(), letters[digits[0]].upper())


def write_locales(root, n):
    """n locales besides the default one, each with two pages: one
    translates a page of the locale before it, the other one of the locale
    after it."""
    site = Site(root)
    tags = ["en"] + [locale_tag(i) for i in range(n)]
    site.config = [BASE_CONFIG] + ["locales.%s.direction = \"ltr\"\n" % tag for tag in tags[1:]]
    site.templates["translated.html"] = """{% extends "page.html" %}
{% block main %}{% for code, translation in page.translations %}<a href="{{ root }}{{ translation.path }}" hreflang="{{ code }}">{{ code }}</a>
{% endfor %}{% endblock %}
"""
    for index, tag in enumerate(tags):
        site.page("a", titled("translated.html", "A", 'translationid = "t%d"' % index), locale=tag)
        if len(tags) > 1:
            site.page("b", titled("translated.html", "B",
                                  'translationid = "t%d"' % ((index + 1) % len(tags))),
                      locale=tag)
        if tag != "en":
            site.page("index", titled("page.html", "Home"), locale=tag)
    site.finish(tags)


def write_folder_pages(root, n):
    """n pages in one folder; each shows its sibling neighbours."""
    site = Site(root)
    site.templates["sibling.html"] = """{% extends "page.html" %}
{% block main %}{% set around = sibling_neighbors() %}{% if around.before %}<a href="{{ around.before.relative_url }}">{{ around.before.title }}</a>{% endif %}
{% if around.after %}<a href="{{ around.after.relative_url }}">{{ around.after.title }}</a>{% endif %}{% endblock %}
"""
    write(root, "content/en/docs/_directory.toml", '[pages]\ntemplate = "sibling.html"\n')
    for i in range(n):
        site.page("docs/p%d" % i, ["title = \"Page %d\"" % i, "weight = %d" % (i + 1)])
    site.finish()


# Index pages take part in sibling order only with a weight of their own.
FOLDER_TEMPLATE = """{% extends "page.html" %}
{% block main %}<p>{{ page.directory.id }}</p>{% for name in page.subdirs %}<a href="{{ name }}/index.html">{{ name }}</a>
{% endfor %}{% set around = sibling_neighbors() %}{% if around.after %}<a href="{{ around.after.relative_url }}">{{ around.after.title }}</a>{% endif %}{% endblock %}
"""


def write_sibling_folders(root, n):
    """n sibling folders, each with an index page and one more page; the
    page above them lists them."""
    site = Site(root)
    site.templates["folder.html"] = FOLDER_TEMPLATE
    write(root, "content/en/docs/_directory.toml", '[pages]\ntemplate = "folder.html"\n')
    site.page("docs/index", ['title = "Docs"', "weight = 1"])
    for i in range(n):
        site.page("docs/f%d/index" % i, ["title = \"Folder %d\"" % i, "weight = 1"])
        site.page("docs/f%d/page" % i, ["title = \"Page of %d\"" % i, "weight = 2"])
    site.finish()


def write_folder_depth(root, n):
    """A chain of n nested folders, each with an index page and one more
    page."""
    site = Site(root)
    site.templates["folder.html"] = FOLDER_TEMPLATE
    write(root, "content/en/d/_directory.toml", '[pages]\ntemplate = "folder.html"\n')
    folder = "d"
    for i in range(n):
        site.page(folder + "/index", ["title = \"Level %d\"" % i, "weight = 1"])
        site.page(folder + "/page", ["title = \"Page at %d\"" % i, "weight = 2"])
        folder += "/d"
    site.finish()


def write_page_links(root, n):
    """One page with n `page:` links to ten other pages."""
    site = Site(root)
    for target in range(10):
        site.page("t%d" % target, titled("page.html", "Target %d" % target))
    body = "".join("Go to [target %d](page:t%d).\n" % (i, i % 10) for i in range(n))
    site.page("links", titled("markdown.html", "Links"), body)
    site.finish()


def markdown_site(root, extensions):
    site = Site(root)
    site.config.append('[markdown]\nextensions = [%s]\n' % ", ".join(
        quoted(e) for e in extensions))
    return site


def write_headings(root, n):
    """One page with n headings in its table of contents."""
    site = Site(root)
    site.templates["toc.html"] = """{% extends "page.html" %}
{% block main %}<nav>{% for heading in page.toc.headings %}<a href="#{{ heading.fragment }}">{{ heading.text }}</a>
{% endfor %}</nav>{{ markdown(content="body") }}{% endblock %}
"""
    body = "".join("## Heading %d\n\nText under heading %d.\n\n" % (i, i) for i in range(n))
    site.page("toc", titled("toc.html", "Headings",
                            'toc = { content = "body", min_level = 1, max_level = 3 }'), body)
    site.finish()


def footnote_body(n):
    return "".join("Paragraph %d with a note.[^n%d]\n\n[^n%d]: The note of paragraph %d.\n\n"
                   % (i, i, i, i) for i in range(n))


def write_footnotes(root, n):
    """One page with n footnotes."""
    site = markdown_site(root, ["footnotes"])
    site.page("notes", titled("markdown.html", "Notes"), footnote_body(n))
    site.finish()


def write_margin_footnotes(root, n):
    """One page with n footnotes shown in the margin."""
    site = markdown_site(root, ["footnotes"])
    site.config.append('[markdown.margin_footnotes]\nmarker_message = "note-marker"\n')
    site.messages.append("note-marker = Show note { $number }")
    site.page("notes", titled("markdown.html", "Notes", 'footnotes = { content = "body" }'),
              footnote_body(n))
    site.finish()


PARAGRAPH = (
    "A paragraph of *plain* prose with **strong** words, `inline code`, a "
    "[link](https://example.org/%d) and enough text around them to make "
    "about a kilobyte of Markdown in every block of the page, as a long "
    "article has. ")


def write_markdown_size(root, n):
    """One page of n KB of Markdown: paragraphs, with a heading, a list and
    a table now and then."""
    site = markdown_site(root, ["tables"])
    blocks = []
    for i in range(n):
        text = (PARAGRAPH % i) * 4
        blocks.append(text[:1000] + "\n")
        if i % 10 == 0:
            blocks.append("## Part %d\n\n- one\n- two\n\n| a | b |\n|---|---|\n| %d | x |\n" % (i, i))
    site.page("long", titled("markdown.html", "Long"), "\n".join(blocks))
    site.finish()


def write_template_size(root, n):
    """One template of n lines, each a condition and two substitutions."""
    site = Site(root)
    site.templates["big.html"] = '{% extends "page.html" %}\n{% block main %}\n' + "".join(
        "{%% if page.title %%}<p>{{ page.title }} %d {{ locale.code }}</p>{%% endif %%}\n" % i
        for i in range(n)) + "{% endblock %}\n"
    site.page("big", titled("big.html", "Big"))
    site.finish()


def write_templates(root, n):
    """n templates, each extending the base one; a page renders with each of
    the first ten."""
    site = Site(root)
    for i in range(n):
        site.templates["many/t%d.html" % i] = (
            '{%% extends "page.html" %%}\n{%% block main %%}<p>%d {{ page.title }}</p>'
            '{%% endblock %%}\n' % i)
    for i in range(min(n, 10)):
        site.page("p%d" % i, titled("many/t%d.html" % i, "Page %d" % i))
    site.finish()


def write_include_depth(root, n):
    """A chain of n templates, each including the next; one page renders the
    last 50 of them (rendering stops includes nested deeper than 64)."""
    site = Site(root)
    for i in range(n):
        site.templates["inc/t%d.html" % i] = '<i>%d{%% include "inc/t%d.html" %%}</i>' % (i, i + 1)
    site.templates["inc/t%d.html" % n] = "{{ page.title }}"
    site.templates["included.html"] = (
        '{%% extends "page.html" %%}\n{%% block main %%}{%% include "inc/t%d.html" %%}'
        '{%% endblock %%}\n' % max(n - 50, 0))
    site.page("deep", titled("included.html", "Deep"))
    site.finish()


def write_extends_depth(root, n):
    """A chain of n templates, each extending the one before and overriding
    its block; one page renders the last."""
    site = Site(root)
    site.templates["ext/t0.html"] = "<!doctype html>\n<p>{% block main %}root{% endblock %}</p>\n"
    for i in range(1, n + 1):
        site.templates["ext/t%d.html" % i] = (
            '{%% extends "ext/t%d.html" %%}{%% block main %%}%d {{ page.title }}{%% endblock %%}'
            % (i - 1, i))
    site.page("deep", titled("ext/t%d.html" % n, "Deep"))
    site.finish()


def write_data_files(root, n):
    """n data files in one folder; a page reads one of them."""
    site = Site(root)
    for i in range(n):
        write(root, "data/items/i%d.toml" % i, 'name = "item %d"\nvalue = %d\n' % (i, i))
    site.templates["data.html"] = ('{% extends "page.html" %}\n{% block main %}'
                                   '{% if data.items %}{{ data.items.i0.name }}{% endif %}'
                                   '{% endblock %}\n')
    site.page("data", titled("data.html", "Data"))
    site.finish()


def short_posts(site, n, template="markdown.html"):
    for i in range(n):
        site.page("posts/p%d" % i, titled(template, "Post %d" % i, 'collections = ["posts"]',
                                          published(i), 'summary = "Post number %d."' % i,
                                          'authors = ["Bench"]'),
                  "A short post, number %d, with a [link](https://example.org/%d).\n" % (i, i))


def write_feed_entries(root, n):
    """A feed of n entries, each a short post."""
    site = Site(root)
    site.config.append('[collections.posts]\norder = "published-desc"\n')
    site.config.append('[feeds.posts]\ncollection = "posts"\npath = "atom.xml"\n'
                       'title_key = "site-title"\nlimit = %d\n'
                       'empty_updated = 2024-01-01T00:00:00\nempty_authors = ["Bench"]\n'
                       % max(n, 1))
    short_posts(site, n)
    site.finish()


def write_search_index(root, n):
    """A search index of n short posts."""
    site = Site(root)
    site.config.append('[collections.posts]\norder = "published-desc"\n')
    site.config.append('[search.posts]\ncollections = ["posts"]\npath = "search.json"\n')
    short_posts(site, n)
    site.finish()


def write_assets(root, n):
    """n copied assets; a page links one of them."""
    site = Site(root)
    for i in range(n):
        write(root, "content/assets/a/s%d.css" % i, "p.s%d { margin: %dpx; }\n" % (i, i % 50))
    site.templates["asset.html"] = ('{% extends "page.html" %}\n{% block main %}'
                                    '{% if page.extra.linked %}{% set style = asset(id="assets/a/s0.css") %}'
                                    '<link rel="stylesheet" href="{{ style.relative_url }}">'
                                    '{% endif %}{% endblock %}\n')
    site.page("styled", titled("asset.html", "Styled", "extra.linked = %s" %
                               ("true" if n else "false")))
    site.finish()


def write_sitemap(root, n):
    """A sitemap of n pages."""
    site = Site(root)
    site.config.append("[sitemap]\n")
    for i in range(n):
        site.page("p%d" % i, titled("page.html", "Page %d" % i))
    site.finish()


DIMENSIONS = [
    Dimension("posts", "post", write_posts, (125, 500, 2000, 8000),
              about="posts of the whole-site blog"),
    Dimension("pages", "page", write_pages, (500, 2000, 8000, 32000), about="plain pages"),
    Dimension("terms", "term", write_terms, (250, 1000, 4000, 16000),
              about="distinct terms in one taxonomy"),
    Dimension("terms-on-a-page", "term", write_terms_on_a_page, (250, 1000, 4000, 16000),
              about="terms that one page carries"),
    Dimension("pages-of-a-term", "page", write_pages_of_a_term, (250, 1000, 4000, 16000),
              about="pages that carry one term"),
    Dimension("taxonomies", "taxonomy", write_taxonomies, (100, 400, 1600, 6400),
              about="taxonomies of one term each"),
    Dimension("collections", "collection", write_collections, (125, 500, 2000, 8000),
              about="collections of two pages each"),
    Dimension("collection-members", "page", write_collection_members, (250, 1000, 4000, 16000),
              about="pages of one collection"),
    Dimension("listing-pages", "page", write_listing_pages, (250, 1000, 4000, 16000),
              about="pages of a listing at per_page = 1"),
    Dimension("series", "Series", write_series, (64, 256, 1024, 4096),
              about="Series of two members each"),
    Dimension("series-members", "member", write_series_members, (125, 500, 2000, 8000),
              about="members of one Series at per_page = 1"),
    Dimension("locales", "locale", write_locales, (40, 160, 640, 2560),
              about="locales with two translated pages each"),
    Dimension("folder-pages", "page", write_folder_pages, (250, 1000, 4000, 16000),
              about="pages in one folder"),
    Dimension("sibling-folders", "folder", write_sibling_folders, (125, 500, 2000, 8000),
              about="sibling folders of two pages each"),
    Dimension("folder-depth", "level", write_folder_depth, (10, 40, 160, 640),
              about="nested folders of two pages each"),
    Dimension("page-links", "link", write_page_links, (1000, 4000, 16000, 64000),
              about="page: links on one page"),
    Dimension("headings", "heading", write_headings, (2000, 8000, 32000, 128000),
              about="headings on one page, in its table of contents"),
    Dimension("footnotes", "footnote", write_footnotes, (2000, 8000, 32000, 128000),
              about="footnotes on one page"),
    Dimension("margin-footnotes", "footnote", write_margin_footnotes,
              (1000, 4000, 16000, 64000), about="margin footnotes on one page"),
    Dimension("markdown-size", "KB", write_markdown_size, (100, 400, 1600, 6400),
              about="Markdown of one page"),
    Dimension("template-size", "line", write_template_size, (1000, 4000, 16000, 64000),
              about="lines of one template"),
    Dimension("templates", "template", write_templates, (1000, 4000, 16000, 64000),
              about="templates"),
    Dimension("include-depth", "level", write_include_depth, (50, 200, 800, 3200),
              about="templates in one chain of includes"),
    Dimension("extends-depth", "level", write_extends_depth, (25, 100, 400, 1600),
              about="templates in one chain of extends"),
    Dimension("data-files", "file", write_data_files, (1000, 4000, 16000, 64000),
              about="files of data/"),
    Dimension("feed-entries", "entry", write_feed_entries, (125, 500, 2000, 8000),
              about="entries of one feed"),
    Dimension("search-index", "page", write_search_index, (250, 1000, 4000, 16000),
              about="pages in one search index"),
    Dimension("assets", "asset", write_assets, (250, 1000, 4000, 16000),
              about="copied assets"),
    Dimension("sitemap", "entry", write_sitemap, (250, 1000, 4000, 16000),
              about="sitemap entries"),
]


def by_name():
    return {dimension.name: dimension for dimension in DIMENSIONS}
