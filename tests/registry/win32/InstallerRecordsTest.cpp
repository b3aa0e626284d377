// The plug-in records of InstallFunc are the system's: the variant is the platform's VARIANT (checked
// in the build for both Windows architectures, and at run time on one the system filled), the callback
// passes as a code and data pair that a plug-in calls with the platform's convention.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <cstddef>
#include <string>
#include <vector>

#include "vorta/InstallFunc.h"

namespace vorta::InstallFunc {
namespace {

static_assert(sizeof(TOleVariant) == sizeof(VARIANT));
static_assert(offsetof(TOleVariant, vt) == offsetof(VARIANT, vt));
static_assert(offsetof(TOleVariant, llVal) == offsetof(VARIANT, llVal));
static_assert(offsetof(TOleVariant, parray) == offsetof(VARIANT, parray));
static_assert(offsetof(TOleVariant, record) == offsetof(VARIANT, pvRecord));
static_assert(sizeof(TBStr) == sizeof(BSTR));

// A plug-in's working routine as another module would write it, against the system's types only:
// reports each string of the array through the callback and answers how many it saw.
std::int32_t WINAPI PluginProc(TCallBackFunction callBack, TOleVariant* arguments) {
  auto* variant = reinterpret_cast<VARIANT*>(arguments);
  if (variant->vt != (VT_ARRAY | VT_VARIANT)) return -1;
  LONG low = 0, high = -1;
  ::SafeArrayGetLBound(variant->parray, 1, &low);
  ::SafeArrayGetUBound(variant->parray, 1, &high);
  std::int32_t seen = 0;
  for (LONG i = low; i <= high; ++i) {
    VARIANT element;
    ::VariantInit(&element);
    if (FAILED(::SafeArrayGetElement(variant->parray, &i, &element))) return -2;
    if (element.vt == VT_BSTR) {
      TCallbackRec record{i, reinterpret_cast<const char16_t*>(element.bstrVal), u"", true, false};
      callBack(&record);
      ++seen;
    }
    ::VariantClear(&element);
  }
  return seen;
}

struct Reported {
  std::vector<std::u16string> sources;
  std::vector<std::int32_t> steps;
};

void WINAPI Record(void* data, PCallbackRec record) {
  auto* reported = static_cast<Reported*>(data);
  reported->sources.emplace_back(record->crSource);
  reported->steps.push_back(record->crProc);
  EXPECT_TRUE(record->crAddLog);
  EXPECT_FALSE(record->crShow);
}

TEST(InstallerRecords, APluginReadsTheSystemsVariantArrayAndCallsBack) {
  VARIANT arguments;
  ::VariantInit(&arguments);
  SAFEARRAY* array = ::SafeArrayCreateVector(VT_VARIANT, 0, 2);
  ASSERT_NE(array, nullptr);
  const wchar_t* texts[] = {L"C:\\Instalace\\Účetnictví.exe", L"D:\\Data"};
  for (LONG i = 0; i < 2; ++i) {
    VARIANT element;
    ::VariantInit(&element);
    element.vt = VT_BSTR;
    element.bstrVal = ::SysAllocString(texts[i]);
    ASSERT_EQ(::SafeArrayPutElement(array, &i, &element), S_OK);
    ::VariantClear(&element);
  }
  arguments.vt = VT_ARRAY | VT_VARIANT;
  arguments.parray = array;

  auto* seenByHost = reinterpret_cast<TOleVariant*>(&arguments);
  EXPECT_EQ(seenByHost->vt, 0x200C);
  EXPECT_EQ(seenByHost->parray, array);

  Reported reported;
  const TDLLProc proc = &PluginProc;
  EXPECT_EQ(proc(TCallBackFunction{&Record, &reported}, seenByHost), 2);
  EXPECT_EQ(reported.sources, (std::vector<std::u16string>{u"C:\\Instalace\\Účetnictví.exe", u"D:\\Data"}));
  EXPECT_EQ(reported.steps, (std::vector<std::int32_t>{0, 1}));
  // An empty callback reports nothing and is no error.
  EXPECT_EQ(proc(TCallBackFunction{nullptr, nullptr}, seenByHost), 2);
  ::VariantClear(&arguments);
}

}  // namespace
}  // namespace vorta::InstallFunc
