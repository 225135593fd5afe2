// Early return of an error out of a function that gives a std::expected:
// the site functions read many values in a fixed order, and each read may
// fail with the error that ends the call.
#pragma once

#include <expected>
#include <utility>

// Binds the value of `expr` (an expected) to `var`, or returns its error.
#define ZARVO_TRY(var, expr)                                                                       \
  auto var = (expr);                                                                               \
  if (!var)                                                                                        \
    return std::unexpected(std::move(var).error());

// Returns the error of `expr` (an expected without a value), if any.
#define ZARVO_CHECK(expr)                                                                          \
  if (auto zarvo_checked_ = (expr); !zarvo_checked_)                                               \
    return std::unexpected(std::move(zarvo_checked_).error());
