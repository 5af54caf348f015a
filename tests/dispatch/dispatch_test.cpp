#include <gtest/gtest.h>

#include <set>

#include "dispatch/args.h"
#include "dispatch/rows.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/test_util.h"

using namespace qor;

namespace {

class Dispatch : public test::ItalianTest {
 protected:
  Variant call(TextView name, std::vector<Variant>& args) { return dispatch::call(obj, name, args); }
  int errorOf(TextView name, std::vector<Variant> args) {
    return test::errorOf([&] { call(name, args); });
  }
  Cl_QOR obj;
};

TEST_F(Dispatch, EveryMemberOnceInInterfaceOrder) {
  const auto& order = dispatch::interfaceOrder();
  std::set<std::u16string_view> seen;
  int32_t last = 0;
  for (const auto& m : dispatch::members()) {
    EXPECT_TRUE(seen.insert(m.name).second) << "twice in the table";
    auto it = std::find(order.begin(), order.end(), std::u16string_view(m.name));
    ASSERT_NE(it, order.end()) << "not a published member";
    EXPECT_EQ(m.dispid, 0x60030000 + (it - order.begin()));
    EXPECT_GT(m.dispid, last);
    last = m.dispid;
  }
  EXPECT_EQ(dispatch::dispatchId(u"mettiades"), dispatch::dispatchId(u"MettiADes"));
}

TEST_F(Dispatch, ByRefVariantGetsTheTextFormAndTypedArgumentsStayUnlessChanged) {
  std::vector<Variant> args{Variant(12.5), Variant(6)};
  Variant r = call(u"MettiADes", args);
  EXPECT_EQ(r.text(), u"  12,5");
  EXPECT_EQ(args[0], Variant(u"12,5"));
  EXPECT_EQ(args[1], Variant(6));  // coerced to 16-bit for the call, not changed
}

TEST_F(Dispatch, WritesBackWhatTheMemberChanged) {
  // The grouped estimate of 1234567 does not fit 8 places: Fl_Mig comes back false.
  std::vector<Variant> args{Variant(1234567), Variant(8), Variant(0), Variant(true)};
  call(u"FmtNum", args);
  EXPECT_EQ(args[3], Variant(false));
}

// A member that fails still leaves in the caller's variables what it had
// already written to them, also where the argument was converted for the call.
TEST_F(Dispatch, WriteBacksMadeBeforeAFailureReachTheCaller) {
  const dispatch::Member writesThenFails{
      u"WritesThenFails", 0, dispatch::Kind::Method, dispatch::Type::Void,
      {dispatch::Param{u"S", dispatch::Type::String, true, false, false, true, {}},
       dispatch::Param{u"N", dispatch::Type::Integer, true, false, false, true, {}}},
      [](Cl_QOR&, dispatch::Args& a) -> Variant {
        a.text(0) = u"scritto";
        a.integer(1) = 1;
        qor::raise(kInvalidCall);
      }};
  std::vector<Variant> args{Variant(5), Variant(u"7")};  // both converted for the call
  EXPECT_EQ(test::errorOf([&] { dispatch::call(obj, writesThenFails, args); }), 5);
  EXPECT_EQ(args[0], Variant(u"scritto"));
  EXPECT_EQ(args[1], Variant(int16_t{1}));
}

// A number of another type than declared is converted as the declared type
// converts it (to an Integer: rounded half to even), on whichever road the
// call takes; one that does not fit fails with overflow, a text that reads
// as a number converts too.
TEST_F(Dispatch, NumbersOfAnotherTypeConvertAsDeclared) {
  struct Case {
    Variant n;
    int16_t as;  // the Integer it stands for; -1: overflow
  } cases[] = {
      {Variant(int32_t{4}), 4}, {Variant(4.5), 4},      {Variant(5.5), 6},
      {Variant(2.5f), 2},       {Variant(u"3"), 3},     {Variant(int32_t{40000}), -1},
      {Variant(-32768.6), -1},  {Variant(32767.4), 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(textForm(c.n)));
    std::vector<Variant> args{Variant(u"ab"), c.n};
    if (c.as < 0) {
      EXPECT_EQ(errorOf(u"MettiADes", args), kOverflow);
      continue;
    }
    std::vector<Variant> exact{Variant(u"ab"), Variant(c.as)};
    EXPECT_EQ(call(u"MettiADes", args), call(u"MettiADes", exact));
    EXPECT_EQ(args[1], c.n);  // passed by value: the caller's number stays
  }
  // A Boolean parameter given a number: not zero is True.
  std::vector<Variant> noTrim{Variant(u" ab "), Variant(int16_t{6}), Variant(u""), Variant(int32_t{2})};
  std::vector<Variant> withTrue{Variant(u" ab "), Variant(int16_t{6}), Variant(u""), Variant(true)};
  EXPECT_EQ(call(u"MettiInCentro", noTrim), call(u"MettiInCentro", withTrue));
}

TEST_F(Dispatch, NamesIgnoreCaseAndOptionalArgumentsTakeTheirDefaults) {
  std::vector<Variant> args{Variant(u"ab"), Variant(int16_t{5})};
  EXPECT_EQ(call(u"METTIINCENTRO", args).text(), u"  ab ");
  // A name with letters from the end of the alphabet, in the other case.
  for (TextView name : {u"allineadxzeri", u"ALLINEADXZERI"}) {
    std::vector<Variant> zeros{Variant(int16_t{4}), Variant(u"7")};
    EXPECT_EQ(call(name, zeros).text(), u"0007") << toUtf8(name);
  }
  std::vector<Variant> withMissing{Variant(u"ab"), Variant(5), Variant::missing(), Variant(true)};
  EXPECT_EQ(call(u"MettiInCentro", withMissing).text(), u"  ab ");
}

TEST_F(Dispatch, ArgumentErrors) {
  EXPECT_EQ(errorOf(u"NoSuchMember", {}), 438);
  EXPECT_EQ(errorOf(u"PoniADes", {Variant(u"x")}), 449);
  EXPECT_EQ(errorOf(u"PoniADes", {Variant(u"x"), Variant(1), Variant(2)}), 450);
  EXPECT_EQ(errorOf(u"PoniADes", {Variant(u"x"), Variant(u"due")}), 13);
  EXPECT_EQ(errorOf(u"PoniADes", {Variant(u"x"), Variant(40000)}), 6);
  EXPECT_EQ(errorOf(u"PoniADes", {Variant::null(), Variant(1)}), 94);
  EXPECT_EQ(errorOf(u"PoniADes", {Variant(u"x"), Variant(-1)}), 5);
  EXPECT_EQ(errorOf(u"PoniADes", {Variant(Variant::Object()), Variant(1)}), 13);
}

// An explicit missing marker is a value for a required variant (ToNumber reads
// it as 0) and an omission for anything else.
TEST_F(Dispatch, MissingMarkerForARequiredParameter) {
  std::vector<Variant> args{Variant::missing()};
  EXPECT_EQ(call(u"ToNumber", args), Variant(0.0));
  EXPECT_EQ(errorOf(u"PoniADes", {Variant::missing(), Variant(3)}), 449);
  std::vector<Variant> omitted{Variant(u"ab"), Variant(4), Variant::missing()};
  EXPECT_EQ(call(u"MettiADes", omitted), Variant(u"  ab"));
}

// tryCall hands back the member's error, and the argument errors, as values;
// write-backs made before the failure still reach the caller.
TEST_F(Dispatch, TryCallReportsErrorsAsValues) {
  Variant result(u"untouched");
  std::vector<Variant> bad{Variant(u"x"), Variant(-1)};
  auto e = dispatch::tryCall(obj, *dispatch::find(u"PoniADes"), bad, result);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), 5);
  EXPECT_EQ(e->description(), "Invalid procedure call or argument");
  std::vector<Variant> mismatch{Variant(u"x"), Variant(u"due")};
  EXPECT_EQ(dispatch::tryCall(obj, *dispatch::find(u"PoniADes"), mismatch, result)->number(), 13);
  std::vector<Variant> good{Variant(12.5), Variant(6)};
  EXPECT_FALSE(dispatch::tryCall(obj, *dispatch::find(u"MettiADes"), good, result));
  EXPECT_EQ(result, Variant(u"  12,5"));
  EXPECT_EQ(good[0], Variant(u"12,5"));
  // A member that hands its error back still writes back first: FmtNumOld
  // raises a negative Dec to 0, then fails on a text that is no number.
  std::vector<Variant> writes{Variant(u"abc"), Variant(8), Variant(u"-1")};
  EXPECT_EQ(dispatch::tryCall(obj, *dispatch::find(u"FmtNumOld"), writes, result)->number(), 13);
  EXPECT_EQ(writes[2], Variant(int16_t{0}));
  // The dispatcher's own errors, as values too.
  std::vector<Variant> none;
  EXPECT_EQ(dispatch::tryCall(obj, *dispatch::find(u"PoniADes"), none, result)->number(), 449);
  std::vector<Variant> many(3, Variant(1));
  EXPECT_EQ(dispatch::tryCall(obj, *dispatch::find(u"PoniADes"), many, result)->number(), 450);
}

// The form a batch keeps from call to call: a standard description is the
// error table's, a description of the member's own comes back whole, and a
// success after a failure leaves the result. A failure leaves the result as
// it was, Empty (built in place) or not.
TEST_F(Dispatch, TryCallIntoAKeptCallError) {
  dispatch::CallError error;
  Variant result;
  std::vector<Variant> none;
  ASSERT_FALSE(dispatch::tryCall(obj, *dispatch::find(u"GetWinKey"), none, result, error));
  EXPECT_EQ(error.number, 445);
  EXPECT_EQ(error.description(), "The product key is not available on this platform");
  EXPECT_TRUE(result.isEmpty());
  std::vector<Variant> bad{Variant(u"x"), Variant(-1)};
  ASSERT_FALSE(dispatch::tryCall(obj, *dispatch::find(u"PoniADes"), bad, result, error));
  EXPECT_EQ(error.number, 5);
  EXPECT_EQ(error.description(), "Invalid procedure call or argument");
  EXPECT_TRUE(result.isEmpty());
  Variant kept(2.5);
  ASSERT_FALSE(dispatch::tryCall(obj, *dispatch::find(u"PoniADes"), bad, kept, error));
  EXPECT_EQ(kept, Variant(2.5));
  // The result may be one of the arguments: the member reads it as it was
  // (here Empty, which FmtNumOld lays out as zero; an empty text would fail).
  std::vector<Variant> same{Variant(), Variant(int16_t{8}), Variant(int16_t{2})};
  ASSERT_TRUE(dispatch::tryCall(obj, *dispatch::find(u"FmtNumOld"), same, same[0], error));
  EXPECT_EQ(same[0], Variant(u"    0,00"));
  std::vector<Variant> good{Variant(u"x"), Variant(3)};
  ASSERT_TRUE(dispatch::tryCall(obj, *dispatch::find(u"PoniADes"), good, result, error));
  EXPECT_EQ(result, Variant(u"  x"));
}

TEST_F(Dispatch, PropertiesGetAndLet) {
  std::vector<Variant> set{Variant(u"admin")};
  call(u"Usr_God", set);
  std::vector<Variant> none;
  EXPECT_EQ(call(u"usr_god", none).text(), u"admin");
  EXPECT_EQ(obj.Usr_God(), u"admin");
  EXPECT_EQ(errorOf(u"Usr_God", {Variant(u"a"), Variant(u"b")}), 450);

  auto bag = std::make_shared<PropertyBag>();
  std::vector<Variant> setObj{Variant(Variant::Object(bag))};
  call(u"DlF_DatMask", setObj);
  EXPECT_EQ(obj.DlF_DatMask(), bag);
  EXPECT_EQ(errorOf(u"DlF_DatMask", {Variant(u"x")}), 13);
}

TEST_F(Dispatch, SignaturesShowTheDeclaration) {
  EXPECT_EQ(dispatch::signature(*dispatch::find(u"MettiInCentro")),
            u"MettiInCentro(ByRef S As Variant, ByRef N As Integer, Optional ByRef Filler As String = \"\", "
            u"Optional ByRef NoTrim As Boolean = False) As String");
  EXPECT_EQ(dispatch::signature(*dispatch::find(u"Incr")),
            u"Incr(ByRef NumVar As Variant, Optional ByRef QtaIncr As Double = 1)");
  EXPECT_STRNE(dispatch::find(u"Num2Let")->doc, "");
}

}  // namespace
