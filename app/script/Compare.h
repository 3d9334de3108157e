// Checks an expression's value against the VALUE of expect / wait-until.
#pragma once

#include <string>

#include "app/script/Ast.h"
#include "app/script/Value.h"

namespace sky::script {

struct CompareResult {
  bool passed = false;
  std::string actual;  // the value as printed, for "(got ACTUAL)"
};

// What an unquoted word means as a value: true/false, an integer, a float, x,y[,z[,w]],
// <absent>, <none>, otherwise text. A quoted word is always text.
Value ValueFromWord(const ValueWord& word);

// Numbers compare numerically (int with float too; a float32 side rounds the other to float),
// vectors component-wise, anything else by printed text. contains / !contains look in the
// printed text; ~= wants numbers or vectors of one size within tolerance. <, <=, >, >= fail
// against <absent> / <none> and vectors. A variable in `expected` must be resolved by the caller.
CompareResult Compare(const Value& actual, CompareOp op, const ValueWord& expected,
                      double tolerance = DefaultTolerance);

// The same against a value held by a `let` variable.
CompareResult Compare(const Value& actual, CompareOp op, const Value& expected, double tolerance = DefaultTolerance);

}  // namespace sky::script
