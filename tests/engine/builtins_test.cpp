// Tests of the engine's vocabulary: the built-in variables and functions, the
// unit tables, and the math functions the C library lacks.
#include "engine/builtins.h"
#include "engine/evaluator.h"
#include "tests/support/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using kernkit::hash_func;
using kernkit::hash_retrieve;
using kernkit::HashNode;
using kernkit::HashTable;

using namespace testsupport;

// The value the phi variable must hold: the golden ratio to double precision.
constexpr double kPhi = 1.618033988749895;

// On failure the message prints both values with 17 significant digits, enough to tell any two
// doubles apart.
testing::AssertionResult same(double actual, double expected) {
    if (sameDouble(actual, expected)) return testing::AssertionSuccess();
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "got %.17g, expected %.17g", actual, expected);
    return testing::AssertionFailure() << buffer;
}

// The data pointer's type depends on the table: the tests cast it to a double for variables and
// units, to a HashTable for categories and to a FunctionEntry for functions.
struct Entry {
    std::string key;
    void* data;
};

// A table walk as its users make it: buckets 0 to 100, each chain from its head.
std::vector<Entry> walk(const HashTable& table) {
    // Entries come out grouped by bucket and, within a bucket, from chain head to tail, so the
    // order depends on the hash values and on where insertion links each node.
    std::vector<Entry> entries;
    for (const HashNode* head : table.head) {
        for (const HashNode* node = head; node != nullptr; node = node->next)
            entries.push_back({node->key, node->data});
    }
    return entries;
}

std::vector<std::string> keys(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const Entry& entry : entries) names.push_back(entry.key);
    return names;
}

// The order in which a walk shows keys entered in the given order.
std::vector<std::string> walkOrderOf(std::vector<std::string> insertionOrder) {
    // This is the order model the tests check: keys ordered by hash_func, with stable_sort keeping
    // keys of equal hash in the order they were entered.
    std::stable_sort(insertionOrder.begin(), insertionOrder.end(),
                     [](const std::string& a, const std::string& b) {
                         return hash_func(a.c_str()) < hash_func(b.c_str());
                     });
    return insertionOrder;
}

// Builds n! as a left-to-right double product from 1, for expected factorials beyond the last
// exact one; n of 0 or less gives 1.
double product(int n) {
    double p = 1;
    for (int i = 1; i <= n; ++i) p *= i;
    return p;
}

class BuiltinsTest : public testing::Test {
  protected:
    // Each test starts from freshly initialized tables and trigMode 0, which
    // HyperbolicFunctionsTakeNoAngleConversion changes.
    void SetUp() override {
        engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
        engine::trigMode = 0;
    }

    // The value an expression leaves on an otherwise empty number stack.
    static double evaluate(const char* text) {
        // np of -1 marks an empty number stack; parsing must print nothing and leave exactly one
        // value, and if the stack ends up empty NaN is returned instead of reading nstack[-1].
        engine::np = -1;
        testing::internal::CaptureStdout();
        engine::parse(text);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output, "") << text;
        EXPECT_EQ(engine::np, 0) << text;
        return engine::np >= 0 ? engine::nstack[engine::np] : kNaN;
    }

    // Both helpers return pointers into the tables, so tests can compare addresses as well as
    // values; unknown names give nullptr.
    static double* variable(const char* name) {
        return static_cast<double*>(hash_retrieve(&engine::varTable, name));
    }
    static const engine::FunctionEntry* function(const char* name) {
        return static_cast<const engine::FunctionEntry*>(hash_retrieve(&engine::funcTable, name));
    }
};

// Running init while the tables already hold their entries must still print nothing.
TEST(BuiltinsInitTest, InitPrintsNothing) {
    testing::internal::CaptureStdout();
    engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(BuiltinsTest, VariablesHoldTheirConstants) {
    struct Variable {
        const char* name;
        double value;
    };
    // p and x must start at 0; the rest hold pi, e and phi.
    const Variable variables[] = {
        {"pi", kPi}, {"p", 0}, {"e", kE}, {"x", 0}, {"phi", kPhi},
    };
    std::vector<std::string> names;
    for (const Variable& v : variables) {
        SCOPED_TRACE(v.name);
        ASSERT_NE(variable(v.name), nullptr);
        EXPECT_TRUE(same(*variable(v.name), v.value));
        EXPECT_TRUE(same(evaluate(v.name), v.value));
        names.push_back(v.name);
    }
    EXPECT_EQ(keys(walk(engine::varTable)), walkOrderOf(names));

    // pi, p, e and phi take the first four slots of one pool; x has its own block.
    double* pool = variable("pi");
    // The addresses are consecutive doubles after pi, and a lookup in upper case finds the same
    // storage as lower case.
    EXPECT_EQ(variable("p"), pool + 1);
    EXPECT_EQ(variable("e"), pool + 2);
    EXPECT_EQ(variable("phi"), pool + 3);
    EXPECT_EQ(variable("x"), engine::x);
    EXPECT_EQ(variable("PHI"), variable("phi"));
}

// The expected angleKind is 1 for sin, cos and tan, 2 for their inverses and arctan, and 0 for
// everything else.
TEST_F(BuiltinsTest, FunctionTableListsEveryFunctionWithArityAndAngleKind) {
    using Unary = double (*)(double);
    using Binary = double (*)(double, double);
    using Ternary = double (*)(double, double, double);
    struct Function {
        const char* name;
        int arity;
        int angleKind;
        Unary unary = nullptr; // what the entry must compute, by arity
        Binary binary = nullptr;
        Ternary ternary = nullptr;
    };
    // clang-format off
    const Function functions[] = {
        {"nCr", 2, 0, nullptr, engine::nCr},
        {"nPr", 2, 0, nullptr, engine::nPr},
        {"quad", 3, 0, nullptr, nullptr, engine::quad},
        {"abs", 1, 0, [](double v) { return std::fabs(v); }},
        {"ceil", 1, 0, [](double v) { return std::ceil(v); }},
        {"floor", 1, 0, [](double v) { return std::floor(v); }},
        {"round", 1, 0, [](double v) { return std::rint(v); }},
        {"chs", 1, 0, engine::chs},
        {"erf", 1, 0, [](double v) { return std::erf(v); }},
        {"ln", 1, 0, [](double v) { return std::log(v); }},
        {"log", 1, 0, [](double v) { return std::log10(v); }},
        {"lg", 1, 0, engine::lg},
        {"exp", 1, 0, [](double v) { return std::exp(v); }},
        {"sqrt", 1, 0, [](double v) { return std::sqrt(v); }},
        {"\xC3", 1, 0, [](double v) { return std::sqrt(v); }},
        {"sin", 1, 1, [](double v) { return std::sin(v); }},
        {"cos", 1, 1, [](double v) { return std::cos(v); }},
        {"tan", 1, 1, [](double v) { return std::tan(v); }},
        {"asin", 1, 2, [](double v) { return std::asin(v); }},
        {"acos", 1, 2, [](double v) { return std::acos(v); }},
        {"atan", 1, 2, [](double v) { return std::atan(v); }},
        {"sinh", 1, 0, [](double v) { return std::sinh(v); }},
        {"cosh", 1, 0, [](double v) { return std::cosh(v); }},
        {"tanh", 1, 0, [](double v) { return std::tanh(v); }},
        {"asinh", 1, 0, [](double v) { return std::asinh(v); }},
        {"acosh", 1, 0, [](double v) { return std::acosh(v); }},
        {"atanh", 1, 0, [](double v) { return std::atanh(v); }},
        {"arctan", 2, 2, nullptr, [](double y, double x) { return std::atan2(y, x); }},
        {"pow", 2, 0, nullptr, [](double a, double b) { return std::pow(a, b); }},
        {"hypot", 2, 0, nullptr, [](double a, double b) { return std::hypot(a, b); }},
        {"quad_", 3, 0, nullptr, nullptr, engine::quad2},
    };
    // clang-format on
    static_assert(std::size(functions) == engine::kBuiltinFunctionCount);
    // The samples cover both signs, both zeros and values outside the domains of asin, acos, acosh
    // and atanh, so each unary entry is checked on 9 inputs, each binary entry on 81 pairs and
    // each ternary entry on 162 triples.
    const double samples[] = {-2.5, -0.5, -0.0, 0.3, 0.5, 1, 2.5, 7, 40};

    std::vector<std::string> names;
    // Entry records are laid out in one pool in table order, so entry i must sit at the first
    // record's address plus i.
    const engine::FunctionEntry* first = function(functions[0].name);
    for (std::size_t i = 0; i < std::size(functions); ++i) {
        const Function& f = functions[i];
        SCOPED_TRACE(f.name);
        names.push_back(f.name);
        const engine::FunctionEntry* entry = function(f.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry, first + i) << "records stand in the pool in table order";
        EXPECT_EQ(entry->arity, f.arity);
        EXPECT_EQ(entry->angleKind, f.angleKind);
        for (double sample : samples) {
            double a = opaque(sample);
            if (f.arity == 1) {
                EXPECT_TRUE(same(entry->func.unary(a), f.unary(a))) << a;
            }
            for (double other : samples) {
                double b = opaque(other);
                if (f.arity == 2) {
                    EXPECT_TRUE(same(entry->func.binary(a, b), f.binary(a, b))) << a << ", " << b;
                } else if (f.arity == 3) {
                    EXPECT_TRUE(same(entry->func.ternary(a, b, 1.5), f.ternary(a, b, 1.5)))
                        << a << ", " << b << ", 1.5";
                    EXPECT_TRUE(same(entry->func.ternary(1.5, a, b), f.ternary(1.5, a, b)))
                        << "1.5, " << a << ", " << b;
                }
            }
        }
    }
    // Keys that share a bucket are walked in the order in which init entered them.
    EXPECT_EQ(keys(walk(engine::funcTable)), walkOrderOf(names));

    // Names are found in any letter case; digits and other names are not functions.
    EXPECT_EQ(function("SIN"), function("sin"));
    EXPECT_EQ(function("Quad_"), function("quad_"));
    // log10 and tg are not entries, and pi is found only in the variable table, not the function
    // table.
    EXPECT_EQ(function("log10"), nullptr);
    EXPECT_EQ(function("tg"), nullptr);
    EXPECT_EQ(function("pi"), nullptr);
}

TEST_F(BuiltinsTest, UnitTablesAreWalkedInBucketOrder) {
    struct Unit {
        const char* name;
        double factor;
    };
    struct Category {
        const char* name;
        std::vector<Unit> units; // in walk order
    };
    // The factors are relative to each category's base unit, e.g. 0.01 for cm and 1000 for km;
    // both Temperature units have factor 1.
    const std::vector<Category> categories = {
        {"Force", {{"N", 1}, {"dyne", 1e-5}}},
        {"Distance", {{"cm", 0.01}, {"m", 1}, {"km", 1000}}},
        {"Temperature", {{"Fahrenheit", 1}, {"Celsius", 1}}},
    };
    std::vector<Entry> walked = walk(engine::unitTable);
    ASSERT_EQ(walked.size(), categories.size());
    for (std::size_t c = 0; c < categories.size(); ++c) {
        SCOPED_TRACE(categories[c].name);
        EXPECT_EQ(walked[c].key, categories[c].name);
        // A category node's data is itself a HashTable of its units, and each unit node's data
        // points to its factor.
        auto* units = static_cast<const HashTable*>(walked[c].data);
        ASSERT_NE(units, nullptr);
        std::vector<Entry> unitEntries = walk(*units);
        ASSERT_EQ(unitEntries.size(), categories[c].units.size());
        for (std::size_t u = 0; u < unitEntries.size(); ++u) {
            const Unit& unit = categories[c].units[u];
            EXPECT_EQ(unitEntries[u].key, unit.name);
            ASSERT_NE(unitEntries[u].data, nullptr);
            EXPECT_TRUE(same(*static_cast<const double*>(unitEntries[u].data), unit.factor))
                << unit.name;
        }
    }
}

// Category and unit lookups ignore letter case.
TEST_F(BuiltinsTest, UnitNamesAreFoundInAnyLetterCase) {
    void* distance = hash_retrieve(&engine::unitTable, "Distance");
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(hash_retrieve(&engine::unitTable, "DISTANCE"), distance);
    EXPECT_EQ(hash_retrieve(&engine::unitTable, "distance"), distance);
    auto* units = static_cast<const HashTable*>(distance);
    void* km = hash_retrieve(units, "km");
    ASSERT_NE(km, nullptr);
    EXPECT_EQ(hash_retrieve(units, "KM"), km);
    EXPECT_EQ(hash_retrieve(units, "Km"), km);
    EXPECT_EQ(hash_retrieve(units, "N"), nullptr); // units belong to one category
    // Unit names are keys only of their category's table, not of the category table.
    EXPECT_EQ(hash_retrieve(&engine::unitTable, "km"), nullptr);
}

TEST(FactTest, FactorialOfTheIntegerPart) {
    struct Case {
        double argument;
        double result;
    };
    // The factorial is taken of the integer part: 3.7 gives 3! = 6, 0.5 and NaN give 1, zero and
    // negative values give 0, and from 171 on the result overflows to infinity.
    const Case cases[] = {
        {0, 0}, // the factorial of 0 is 0 here
        {-0.0, 0},
        {-1, 0},
        {-kInf, 0},
        {0.5, 1},
        {kNaN, 1},
        {1, 1},
        {3, 6},
        {3.7, 6},
        {22, 1124000727777607680000.0}, // the last exact one
        {23, product(23)},
        {170, product(170)},
        {171, kInf},
        {1e300, kInf},
        {kInf, kInf},
    };
    for (const Case& c : cases) EXPECT_TRUE(same(engine::fact(c.argument), c.result)) << c.argument;

    // Printing 170! with 16 significant digits pins its exact value, not just its closeness to
    // product(170).
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", engine::fact(170));
    EXPECT_STREQ(text, "7.257415615307994e+306");
}

// chs must flip the sign of zeros, infinities and subnormals alike.
TEST(ChsTest, ChangesTheSignOnly) {
    const double arguments[] = {0.0, -0.0, 2.5, -2.5, kInf, -kInf, 1e-310};
    for (double v : arguments) EXPECT_TRUE(same(engine::chs(v), -v)) << v;
    // The signbit check is needed because comparing with == cannot tell -0.0 from 0.0.
    EXPECT_TRUE(std::signbit(engine::chs(0.0)));
    EXPECT_TRUE(std::isnan(engine::chs(kNaN)));
}

// 2^29 coming out as 29.000000000000004 shows the result is log(x) / ln 2 with its rounding, not
// an exact base-2 logarithm.
TEST(LgTest, IsTheNaturalLogarithmOverLn2) {
    EXPECT_TRUE(same(engine::lg(8), 3));
    EXPECT_TRUE(same(engine::lg(1024), 10));
    EXPECT_TRUE(same(engine::lg(536870912), 29.000000000000004)); // 2^29
    EXPECT_TRUE(same(engine::lg(1), 0));
    EXPECT_TRUE(same(engine::lg(0), -kInf));
    EXPECT_TRUE(std::isnan(engine::lg(-1)));
}

TEST(QuadTest, RootsOfAQuadratic) {
    struct Case {
        double a, b, c;
        double plus, minus; // quad and quad2
    };
    // quad gives (-b + sqrt(b*b - 4ac)) / 2a and quad2 the minus root: for 1, -3, 2 that is (3 +
    // 1) / 2 = 2 and (3 - 1) / 2 = 1; with a = 0 they are 0 / 0 = NaN and -2 / 0 = -inf.
    const Case cases[] = {
        {1, -3, 2, 2, 1},
        {2, 0, -8, 2, -2},
        {1, 0, 1, kNaN, kNaN},
        {1, 2, 1, -1, -1},
        {0, 1, 1, kNaN, -kInf}, // nothing is checked
        // b*b is not rounded on its own: b*b - 4ac is 2^-54 here, and 0 if it were.
        {0.25, 1 + 0x1p-27, 1 + 0x1p-26, -2, -2 - 0x1p-25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
        EXPECT_TRUE(same(engine::quad(c.a, c.b, c.c), c.plus));
        EXPECT_TRUE(same(engine::quad2(c.a, c.b, c.c), c.minus));
    }
}

TEST(CombinationsTest, UseWrappingThirtyTwoBitFactorials) {
    struct Case {
        double n, r;
        double combinations, permutations;
    };
    // nCr is F(n) / (F(n - r) F(r)) and nPr is F(n) / F(n - r), with F a 32-bit wrapping factorial
    // of the truncated argument; for 13, 1 that is 1932053504 / 479001600, which truncates to 4.
    const Case cases[] = {
        {5, 2, 10, 20},
        {5, 0, 1, 1},
        {5, 5, 1, 120},
        {3, 3, 1, 6},
        {5.9, 2.1, 10, 20}, // 5! / (3! 2!): the difference 3.8 is truncated
        {5.1, 2.9, 30, 60}, // 5! / (2! 2!): the difference 2.2 is truncated
        {13, 1, 4, 4},      // 13! keeps its low 32 bits: 1932053504
        {13, 13, 1, 1932053504},
        {15, 2, -4, 1},        // 13! 2! wraps negative; quotients truncate toward
                               // zero
        {20, 10, 11, -579},    // 20! wraps to -2102132736
        {33, 32, 1, kIntMin},  // 32! and 33! wrap to -2^31
        {34, 1, 0, 0},         // from 34! on every factorial wraps to 0
        {40, 35, kNaN, 0},     // a zero divisor
        {2, 3, kNaN, kNaN},    // r > n
        {5, -1, kNaN, 0},      // F(-1) is 0; 5! / 6! truncates to 0
        {1e10, 1, kNaN, kNaN}, // saturates to 2^31 - 1
        {kNaN, 1, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", r " << c.r);
        EXPECT_TRUE(same(engine::nCr(c.n, c.r), c.combinations));
        EXPECT_TRUE(same(engine::nPr(c.n, c.r), c.permutations));
    }
}

// Conversion truncates toward zero and saturates at the int range, and NaN maps to the minimum.
TEST(ToInt32Test, TruncatesTowardZeroAndSaturates) {
    struct Case {
        double value;
        int result;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.0, 0},
        {2147483647.9, kIntMax},
        {1e10, kIntMax},
        {kInf, kIntMax},
        {-2147483648.9, kIntMin},
        {-1e10, kIntMin},
        {-kInf, kIntMin},
        {kNaN, kIntMin},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::toInt32(c.value), c.result) << c.value;
}

TEST_F(BuiltinsTest, FunctionsThroughTheEvaluator) {
    struct Case {
        const char* text;
        double value;
    };
    // round follows rint, rounding halves to even (2.5 gives 2, 3.5 gives 4) and keeping the sign
    // of zero; log is base 10, ln is natural and ! is postfix.
    const Case cases[] = {
        {"nCr(5,2)", 10},
        {"nPr(5,2)", 20},
        {"nCr(5,0)", 1},
        {"nCr(5,5)", 1},
        {"nPr(5,5)", 120},
        {"nCr(13,1)", 4},
        {"nCr(5.9,2.1)", 10},
        {"nCr(5.1,2.9)", 30},
        {"nCr(40,35)", kNaN},
        {"quad(1,-3,2)", 2},
        {"quad_(1,-3,2)", 1},
        {"quad(2,0,-8)", 2},
        {"quad_(2,0,-8)", -2},
        {"quad(1,0,1)", kNaN},
        {"round(2.5)", 2},
        {"round(3.5)", 4},
        {"round(-2.5)", -2.0},
        {"round(-0.4)", -0.0},
        {"abs(-3)", 3},
        {"ceil(1.2)", 2},
        {"floor(-1.2)", -2},
        {"log(1000)", 3},
        {"ln(e)", 1},
        {"lg(8)", 3},
        {"lg(536870912)", 29.000000000000004},
        {"exp(0)", 1},
        {"erf(0)", 0},
        {"hypot(3,4)", 5},
        {"arctan(1,2)", std::atan2(opaque(1), opaque(2))}, // arguments in the order written
        {"pow(2,10)", 1024},
        {"3!", 6},
        {"0!", 0},
        {"170!", product(170)},
        {"171!", kInf},
        {"x", 0},
        {"phi", kPhi},
        {"\xC3(16)", 4},
        {"sqrt(16)", 4},
        {"chs(0)", -0.0},
        {"chs(-2)", 2},
    };
    for (const Case& c : cases) EXPECT_TRUE(same(evaluate(c.text), c.value)) << c.text;
}

TEST_F(BuiltinsTest, HyperbolicFunctionsTakeNoAngleConversion) {
    const char* texts[] = {"sinh(1)",    "cosh(1)", "tanh(1)", "asinh(1)", "acosh(2)",
                           "atanh(0.5)", "sqrt(2)", "ln(2)",   "nCr(6,3)", "pow(2,0.5)"};
    // Each of these has angleKind 0, so switching trigMode from 0 to 1 must leave the result
    // unchanged.
    for (const char* text : texts) {
        engine::trigMode = 0;
        double radians = evaluate(text);
        engine::trigMode = 1;
        EXPECT_TRUE(same(evaluate(text), radians)) << text;
    }
    // With trigMode still 1, the results must also match the library functions directly.
    engine::trigMode = 1;
    EXPECT_TRUE(same(evaluate("sinh(1)"), std::sinh(opaque(1))));
    EXPECT_TRUE(same(evaluate("acosh(2)"), std::acosh(opaque(2))));
}

} // namespace
