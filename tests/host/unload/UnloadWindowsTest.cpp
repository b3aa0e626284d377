// A host that loads vorta.dll through a plug-in and unloads both while a service question that vorta
// gave up still waits, here in a stand-in client (FakeClient.cpp, from the folder "unload" beside this
// program: no Firebird runs under Wine). When the question is answered, it returns into vorta's code:
// the DLL must still be there. This program does not link vorta.dll: the plug-in brings it in and
// takes it away.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/"));
}

using AbandonServiceQuery = int (*)(const char*, const char*, const char*, void (*)(void*), void*, char*, std::size_t);
using WaitingThread = DWORD(__stdcall*)();
using Answer = void(__stdcall*)();

template <class Fn>
Fn Entry(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(Unload, AQuestionGivenUpOutlivesTheUnloadOfTheLibrary) {
  const std::wstring folder = ProgramFolder();
  ASSERT_TRUE(SetDllDirectoryW((folder + L"\\unload").c_str()));  // where the stand-in client is
  ASSERT_EQ(GetModuleHandleW(L"vorta.dll"), nullptr);
  HMODULE plugin = LoadLibraryW((folder + L"\\vorta_unload_plugin.dll").c_str());
  ASSERT_NE(plugin, nullptr) << GetLastError();
  ASSERT_NE(GetModuleHandleW(L"vorta.dll"), nullptr);
  const auto ask = Entry<AbandonServiceQuery>(plugin, "AbandonServiceQuery");
  ASSERT_NE(ask, nullptr);
  char message[1024] = {};
  const int answer = ask("localhost:", "SYSDBA", "", [](void*) {}, nullptr, message, sizeof message);
  ASSERT_EQ(answer, 0) << message;
  EXPECT_NE(std::string(message).find("neodpověděl"), std::string::npos) << message;

  HMODULE client = GetModuleHandleW(L"fbclient.dll");
  ASSERT_NE(client, nullptr) << "vorta did not load the stand-in client";
  const auto waiting = Entry<WaitingThread>(client, "FakeClientWaitingThread");
  const auto answerIt = Entry<Answer>(client, "FakeClientAnswer");
  ASSERT_TRUE(waiting && answerIt);
  const DWORD threadId = waiting();
  ASSERT_NE(threadId, 0u) << "the question given up waits on a thread of its own";
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
  ASSERT_NE(thread, nullptr) << GetLastError();

  FreeLibrary(plugin);
  EXPECT_NE(GetModuleHandleW(L"vorta.dll"), nullptr) << "the DLL was unloaded under the question that still waits";
  // The question is answered, returns into vorta.dll and ends (bounded: 60 s). Code that was unloaded
  // would end the whole process here.
  answerIt();
  EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0) << "the question did not end after the answer";
  CloseHandle(thread);
}

}  // namespace
