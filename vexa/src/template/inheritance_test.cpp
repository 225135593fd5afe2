/*
 * Exercises the chain, include and lineage functions against a small in-memory registry. Sources
 * are compiled and stored first; helper methods then run the functions and flatten results or
 * errors into strings that the tests compare. For lineages the order matters: chains and each
 * template's own lineages are gathered for the whole registry before the inherited ones are filled
 * in. Deep include chains are covered as well, since the walk must not recurse.
 */
#include "vexa/src/template/inheritance.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// A registry stand-in: templates by stored name, names resolved exactly or
// with one prefix.
class Registry : public TemplateLookup {
public:
  // With the default empty prefix, both candidates tried during resolution are the same name, so
  // only exact matches succeed.
  explicit Registry(std::string prefix = "") : prefix_(std::move(prefix)) {}

  // The assertion returns from this method only, so after a failed compile the test carries on
  // without the template stored.
  void add(std::string_view name, std::string_view source) {
    auto compiled = compile_template(name, source, std::nullopt, Delimiters{});
    ASSERT_TRUE(compiled) << compiled.error().display();
    templates_.insert_or_assign(std::string(name), std::move(*compiled));
  }
  // Throws for a name that was not added, so a misspelt name fails the test instead of creating an
  // empty template.
  const Template &at(const std::string &name) const { return templates_.at(name); }

  std::optional<std::string> resolve_template_name(std::string_view written) const override {
    // The written name comes first, so an exact match wins over a prefixed one; the result is the
    // stored name, which is what chains record.
    for (const std::string &candidate : {std::string(written), prefix_ + std::string(written)})
      if (templates_.contains(candidate))
        return candidate;
    return std::nullopt;
  }
  // Hands out a pointer into the map, whose elements stay in place when others are added; null
  // means that no such template is stored.
  const Template *find_template(std::string_view name) const override {
    auto found = templates_.find(std::string(name));
    return found == templates_.end() ? nullptr : &found->second;
  }

  // Writes a space after each entry, the last included, so `d` gives "b c " and a template without
  // a parent gives an empty string. A failure gives the error text instead.
  std::string chain_of(const std::string &name) const {
    auto chain = resolve_parent_chain(*this, at(name));
    if (!chain)
      return chain.error().display();
    std::string out;
    for (const std::string &entry : *chain)
      out += entry + " ";
    return out;
  }

  std::string includes_of(const std::string &name) const {
    auto checked = check_include_cycles(*this, at(name));
    return checked ? "ok" : checked.error().display();
  }

  // Lineage of one block as the templates its chunks come from, e.g. "d c b".
  std::string lineage_of(const LineageTable &table, const std::string &name,
                         const std::string &block) const {
    // Both lookups throw if the template or the block has no entry, so a lineage that was never
    // inherited fails the test.
    const auto &lineage = table.at(name).at(block);
    std::string out;
    for (const auto &chunk : lineage) {
      // Finds a chunk's origin by comparing pointers, not contents, so two templates with
      // identical block text are still told apart.
      for (const auto &[stored, tpl] : templates_)
        if (tpl.blocks.contains(block) && tpl.blocks.at(block) == chunk)
          out += (out.empty() ? "" : " ") + stored;
    }
    return out;
  }

  // Both results are dereferenced unchecked, so this is only for registries whose parents resolve
  // and whose chains have no cycle.
  LineageTable lineages() const {
    LineageTable lineages;
    ExtendsChains chains;
    for (const auto &[name, tpl] : templates_) {
      chains[name] = *resolve_parent_chain(*this, tpl);
      lineages[name] = *collect_block_lineage(*this, tpl, chains[name]);
    }
    // Runs after the loop because it looks up the tables of ancestors, and a parent may come after
    // its child in name order.
    inherit_block_lineage(lineages, chains);
    return lineages;
  }

private:
  std::string prefix_;
  std::map<std::string, Template> templates_;
};

// The chain does not contain the template itself, and the walk from child to parent is reversed at
// the end: `d` finds `c`, then `b`, and reports `b c`.
TEST(ParentChain, RootFirst) {
  Registry registry;
  registry.add("b", "base");
  registry.add("c", "{% extends \"b\" %}");
  registry.add("d", "{% extends \"c\" %}");
  EXPECT_EQ(registry.chain_of("b"), "");
  EXPECT_EQ(registry.chain_of("c"), "b ");
  EXPECT_EQ(registry.chain_of("d"), "b c ");
}

TEST(ParentChain, MissingAndCircularParents) {
  Registry registry;
  registry.add("orphan", "{% extends \"gone\" %}");
  registry.add("self", "{% extends \"self\" %}");
  registry.add("a", "{% extends \"b\" %}");
  registry.add("b", "{% extends \"a\" %}");
  registry.add("x", "{% extends \"y\" %}");
  registry.add("y", "{% extends \"z\" %}");
  registry.add("z", "{% extends \"y\" %}");
  EXPECT_EQ(registry.chain_of("orphan"),
            "Template 'orphan' is inheriting from 'gone', which doesn't exist or isn't loaded.");
  EXPECT_EQ(registry.chain_of("self"),
            "Circular extend detected for template 'self'. Inheritance chain: `[\"self\"]`");
  EXPECT_EQ(registry.chain_of("a"),
            "Circular extend detected for template 'a'. Inheritance chain: `[\"b\", \"a\"]`");
  // `x` is not part of the loop. The walk collects `y`, `z` and `y` again, and stops at the repeat
  // even though it never returns to its start.
  EXPECT_EQ(
      registry.chain_of("x"),
      "Circular extend detected for template 'x'. Inheritance chain: `[\"y\", \"z\", \"y\"]`");
}

TEST(ParentChain, StoresThePrefixedName) {
  Registry registry("kit/");
  registry.add("kit/base", "base");
  registry.add("page", "{% extends \"base\" %}");
  // The page writes `base`, but the chain holds the stored name, so later lookups need no prefix.
  EXPECT_EQ(registry.chain_of("page"), "kit/base ");
}

TEST(IncludeCycles, DetectedWithTheIncludePath) {
  Registry registry;
  // `c` is reached through both `b` and `d`. After the first visit it is off the current path and
  // marked as visited, so the second include is skipped and not taken for a cycle.
  registry.add("a", "{% include \"b\" %}{% include \"d\" %}");
  registry.add("b", "{% include \"c\" %}");
  // The unresolved name is passed over here and does not fail the check.
  registry.add("d", "{% include \"c\" %}{% include \"missing\" %}");
  registry.add("c", "leaf");
  registry.add("loop1", "{% include \"loop2\" %}");
  // `leaf` is walked to its end before `loop3`, and its name must leave the path again; otherwise
  // it would show up in the chains expected below.
  registry.add("loop2", "{% include \"leaf\" %}{% include \"loop3\" %}");
  registry.add("loop3", "{% include \"loop1\" %}");
  registry.add("leaf", "");
  registry.add("me", "{% include \"me\" %}");
  EXPECT_EQ(registry.includes_of("a"), "ok"); // a diamond is not a cycle
  EXPECT_EQ(registry.includes_of("loop1"), "Circular include detected for template 'loop1'. "
                                           "Include chain: `[\"loop1\", \"loop2\", \"loop3\", "
                                           "\"loop1\"]`");
  // The same loop entered at another point gives a rotated chain, because the path begins with the
  // template being checked.
  EXPECT_EQ(registry.includes_of("loop2"), "Circular include detected for template 'loop2'. "
                                           "Include chain: `[\"loop2\", \"loop3\", \"loop1\", "
                                           "\"loop2\"]`");
  EXPECT_EQ(registry.includes_of("me"),
            "Circular include detected for template 'me'. Include chain: `[\"me\", \"me\"]`");
}

TEST(IncludeCycles, LongChainsDoNotRecurse) {
  Registry registry;
  const int n = 20000;
  for (int i = 0; i < n; ++i)
    registry.add("t" + std::to_string(i), "{% include \"t" + std::to_string(i + 1) + "\" %}");
  // Closes the loop from t20000 back to t0, so the walk has to hold 20,001 templates on its path
  // before it finds the cycle.
  registry.add("t" + std::to_string(n), "{% include \"t0\" %}");
  const std::string error = registry.includes_of("t0");
  // Only the start of the message is compared, as the rest lists the whole path.
  EXPECT_TRUE(error.starts_with("Circular include detected for template 't0'.")) << error;
}

TEST(BlockLineage, FollowsSuperUpTheChain) {
  // `b` is the root, `c` extends it and `d` extends `c`. The extends tags are added in the loop,
  // so the fields hold just the block text, and an empty field is a template that does not define
  // the block.
  struct Case {
    const char *name;
    const char *b;
    const char *c;
    const char *d;
    const char *expected; // d's lineage for block B
  };
  const Case cases[] = {
      {"no super", "{% block B %}b{% endblock %}", "{% block B %}c{% endblock %}",
       "{% block B %}d{% endblock %}", "d"},
      {"skips an ancestor without the block", "{% block B %}b{% endblock %}", "",
       "{% block B %}{{ super() }}{% endblock %}", "d b"},
      {"all call super but the root", "{% block B %}b{% endblock %}",
       "{% block B %}{{ super() }}{% endblock %}", "{% block B %}{{ super() }}{% endblock %}",
       "d c b"},
      {"stops at a body without super", "{% block B %}b{% endblock %}",
       "{% block B %}c{% endblock %}", "{% block B %}{{ super() }}{% endblock %}", "d c"},
      {"inherits the nearest lineage", "{% block B %}b{% endblock %}",
       "{% block B %}{{ super() }}{% endblock %}", "", "c b"},
  };
  for (const Case &c : cases) {
    Registry registry;
    registry.add("b", c.b);
    registry.add("c", std::string("{% extends \"b\" %}") + c.c);
    registry.add("d", std::string("{% extends \"c\" %}") + c.d);
    // In the last case `d` defines nothing, so collecting gives it no entry and it takes over
    // `c`'s lineage, "c b". In the one before, `d` calls super and reaches `c`, whose body does
    // not, so `b` is left out.
    EXPECT_EQ(registry.lineage_of(registry.lineages(), "d", "B"), c.expected) << c.name;
  }
}

// Every template of a long chain takes its lineage for B from the nearest
// ancestor that defines B, whatever order the templates are linked in.
TEST(BlockLineage, NearestAncestorAlongALongChain) {
  Registry registry;
  registry.add("t00", "{% block B %}0{% endblock %}");
  std::string expected = "t00";
  // Entry i is the lineage expected for template number i; t00 has no parent and supplies the
  // first.
  std::vector<std::string> lineages{expected};
  for (int i = 1; i < 40; ++i) {
    const std::string name = (i < 10 ? "t0" : "t") + std::to_string(i);
    // The padding is worked out separately for the parent, as the two differ at the boundary: t10
    // extends t09.
    const std::string parent = (i - 1 < 10 ? "t0" : "t") + std::to_string(i - 1);
    // Every third template overrides B, calling super() in every other one.
    std::string body;
    if (i % 3 == 0) {
      body =
          i % 2 == 0 ? "{% block B %}{{ super() }}{% endblock %}" : "{% block B %}x{% endblock %}";
      // Mirrors the rule under test: t03 does not call super and starts afresh as "t03", t04 and
      // t05 inherit that, t06 calls super and becomes "t06 t03", and t09 starts afresh again.
      expected = i % 2 == 0 ? name + " " + expected : name;
    }
    registry.add(name, "{% extends \"" + parent + "\" %}" + body);
    lineages.push_back(expected);
  }
  const LineageTable table = registry.lineages();
  for (int i = 0; i < 40; ++i) {
    const std::string name = (i < 10 ? "t0" : "t") + std::to_string(i);
    EXPECT_EQ(registry.lineage_of(table, name, "B"), lineages[i]) << name;
  }
}

TEST(BlockLineage, RootSuperAndNestedBlocks) {
  Registry registry;
  // The nested block is registered under its own name next to the enclosing one, which lets a
  // child override `inner` and leave B alone.
  registry.add("root", "{% block B %}{{ super() }}{% block inner %}{% endblock %}{% endblock %}");
  registry.add("child", "{% extends \"root\" %}{% block inner %}{{ super() }}{% endblock %}");
  const LineageTable table = registry.lineages();
  // A parentless block that calls super keeps one entry; the call fails at render time.
  EXPECT_EQ(registry.lineage_of(table, "root", "B"), "root");
  EXPECT_EQ(registry.lineage_of(table, "child", "inner"), "child root");
  // The child does not define B, so it inherits the root's entry for it, while its own `inner`
  // lineage is kept.
  EXPECT_EQ(registry.lineage_of(table, "child", "B"), "root");
}

} // namespace
} // namespace vexa
