// Every published member, called by name with every kind of variant in every
// argument position: each call either returns or raises an automation error,
// never anything else (the sanitizer build shows memory faults too).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/recording_platform.h"
#include "support/scratch.h"

using namespace qor;

namespace {

Variant plausible(dispatch::Type t) {
  using T = dispatch::Type;
  switch (t) {
    case T::String: return Variant(u"ab cd");
    case T::Integer: return Variant(int16_t{3});
    case T::Long: return Variant(int32_t{3});
    case T::Single: return Variant(1.5f);
    case T::Double: return Variant(2.5);
    case T::Boolean: return Variant(false);
    case T::Date: return Variant::date(39076.5);
    case T::Object: return Variant(Variant::Object(std::make_shared<PropertyBag>()));
    case T::VariantArray: return Variant(SafeArray(VarType::Variant, {{1, 5}}));
    case T::StringArray: return Variant(SafeArray(VarType::String, {{1, 5}}));
    default: return Variant(u"12");
  }
}

std::vector<Variant> kinds() {
  SafeArray twoDims(VarType::Variant, {{0, 2}, {0, 2}});
  return {
      Variant(),
      Variant::null(),
      Variant::missing(),
      Variant(ErrorValue{5}),
      Variant(true),
      Variant(int16_t{-32768}),
      Variant(int32_t{2147483647}),
      Variant(-1),
      Variant(0),
      Variant(3.4e38f),
      Variant(1e300),
      Variant(-0.5),
      Variant(std::nan("")),
      Variant(INFINITY),
      Variant::date(-657434),
      Variant(u""),
      Variant(u"  "),
      Variant(u"abc"),
      Variant(u"1.234,5"),
      Variant(u"&hFFFFFFFF"),
      Variant(Text(u"a\0b", 3)),
      Variant(Text(1, char16_t(0xD800)) + u"x"),
      Variant(Text(40000, u'x')),
      Variant(Text(40000, u' ') + u"1 2"),
      Variant(Variant::Object()),
      Variant(Variant::Object(std::make_shared<PropertyBag>())),
      Variant(SafeArray()),
      Variant(SafeArray::vector(0, {Variant(1), Variant(u"x")})),
      Variant(twoDims),
      Variant(SafeArray(VarType::String, {{1, 1}})),
  };
}

// The current folder for the life of the object: the members take relative
// paths (folders to create, files to write) from it, so they land in the
// test's own scratch folder.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& p) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~InFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(EveryKind, NoMemberFailsOtherThanWithAnAutomationError) {
  setRegional(*regionalPreset("it-IT"));
  test::ScratchPrefix scratch;
  InFolder here(scratch.dir());
  test::RecordingPlatform platform;
  Cl_QOR obj(platform);
  const auto all = kinds();
  for (const auto& m : dispatch::members()) {
    if (m.kind == dispatch::Kind::Property) continue;
    for (size_t pos = 0; pos < m.params.size(); ++pos) {
      for (size_t k = 0; k < all.size(); ++k) {
        std::vector<Variant> args;
        for (size_t i = 0; i < m.params.size(); ++i)
          args.push_back(i == pos ? all[k] : plausible(m.params[i].type));
        try {
          dispatch::call(obj, m, args);
        } catch (const AutomationError&) {
        } catch (const std::exception& e) {
          ADD_FAILURE() << std::string(m.name, m.name + std::char_traits<char16_t>::length(m.name))
                        << " argument " << pos << " kind " << k << ": " << e.what();
        }
      }
    }
  }
  resetRegional();
}

}  // namespace
