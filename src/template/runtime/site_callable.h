// Site functions and filters as the engine's callables: each owns the data
// it captured at registration (its copy of the function context, and for
// the Markdown callables the Markdown inputs) and runs one plain body.
#pragma once

#include "vexa/include/args/callable.h"

#include <memory>
#include <utility>

namespace zarvo::templates {

template <class Captured> class SiteFunction final : public vexa::Function {
public:
  using Body = std::expected<vexa::Value, vexa::Error> (*)(const Captured &, vexa::Kwargs,
                                                           const vexa::VmState &);
  SiteFunction(Body body, Captured captured) : body_(body), captured_(std::move(captured)) {}

  std::expected<vexa::Value, vexa::Error> call(vexa::Kwargs kwargs,
                                               const vexa::VmState &state) const override {
    return body_(captured_, std::move(kwargs), state);
  }

private:
  Body body_;
  Captured captured_;
};

template <class Captured> class SiteFilter final : public vexa::Filter {
public:
  using Body = std::expected<vexa::Value, vexa::Error> (*)(const Captured &, const vexa::Value &,
                                                           vexa::Kwargs, const vexa::VmState &);
  SiteFilter(Body body, Captured captured) : body_(body), captured_(std::move(captured)) {}

  std::expected<vexa::Value, vexa::Error> call(const vexa::Value &input, vexa::Kwargs kwargs,
                                               const vexa::VmState &state) const override {
    return body_(captured_, input, std::move(kwargs), state);
  }

private:
  Body body_;
  Captured captured_;
};

} // namespace zarvo::templates
