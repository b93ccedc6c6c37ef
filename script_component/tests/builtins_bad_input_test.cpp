// Every built-in, given missing arguments or values of the wrong kind, either works or
// raises one of the platform's exceptions; nothing crashes.
#include <cstdio>

#include "script_component/builtins_console.h"
#include "script_component/tests/builtins_test_support.h"

namespace script_component {
namespace {

using namespace testing;
using automation::Variant;

TEST_F(BuiltinsTest, EveryBuiltinSurvivesBadArguments) {
  TempDir dir;
  std::filesystem::path start = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());  // names made of bad arguments land here
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  std::FILE* oldInput = setScriptInput(input);
  std::FILE* oldOutput = setScriptOutput(output);

  std::vector<std::vector<VariantHolder>> argumentSets;
  argumentSets.push_back({});
  argumentSets.push_back({VariantHolder::adopt(Variant::null())});
  argumentSets.push_back({array({}), str("x"), real(1e300)});
  argumentSets.push_back({num(-1), num(-1), num(-1), num(-1)});
  argumentSets.push_back({VariantHolder::adopt(Variant::fromDispatch(nullptr)), wide(u""), boolean(true)});

  const TRegisteredClassInfo& entry = *registry().BuiltinRegistry.at(&testRunnerClass());
  for (const auto& [name, info] : entry.Methods) {
    for (const std::vector<VariantHolder>& natural : argumentSets) {
      // Variables too: each argument also passed by reference.
      for (bool byReference : {false, true}) {
        std::vector<VariantHolder> variables = natural, args;
        for (VariantHolder& v : variables) args.push_back(byReference ? ref(v) : v);
        try {
          call(name, std::move(args));
        } catch (const rtl::Exception&) {
        } catch (const std::exception& e) {
          ADD_FAILURE() << name << " raised a non-platform exception: " << e.what();
        }
      }
    }
  }

  setScriptInput(oldInput);
  setScriptOutput(oldOutput);
  std::fclose(input);
  std::fclose(output);
  std::filesystem::current_path(start);
}

}  // namespace
}  // namespace script_component
