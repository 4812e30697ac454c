// Town scripts' plain downloads (NV.Game.Core.Net) and zip archives (NV.Game.Core.ZipHelper).
#include <memory>
#include <string>
#include <vector>

#include "core/Net.h"
#include "core/ZipHelper.h"
#include "lobby/detail/script_calls.h"
#include "lobby/detail/script_calls_support.h"
#include "platform/interp/text.h"
#include "script/ScriptCallSupport.h"

namespace NV::GameLobby::script_calls {
namespace {

using NV::Game::Core::Net;
using NV::Game::Core::ZipHelper;
using NV::Plugin::IL::ScriptDomain;
using NV::Plugin::IL::detail::CallDomain;

// No callback gives an empty function, so Net sees that nobody listens. Otherwise the lambda
// shares ownership of the held callback and keeps it alive for as long as Net keeps the function.
// `where` is kept as a bare pointer, so it must outlive the download; the callers here pass string
// literals.
Net::SizeCallback SizeOf(const Held& held, const char* where) {
  if (!held) return {};
  return [held, where](std::uint64_t bytes) {
    const interp::Arg args[] = {interp::Arg::Int64(static_cast<std::int64_t>(bytes))};
    held->Call(where, args);
  };
}

Net::CompleteCallback CompleteOf(const Held& held, const char* where) {
  if (!held) return {};
  return [held, where](bool ok, const std::string& text) {
    // The download may end after the script has gone. Checked before the arguments are made, so no
    // text is prepared for a callback that can no longer run.
    if (!held->Live()) return;
    const interp::Arg args[] = {interp::Arg::Bool(ok), TextArg(text)};
    held->Call(where, args);
  };
}

// The script's callback object, seen through the one function scriptapi makes of it: (event, entry name,
// time, size, folder flag or result) -> accepted.
class ScriptZipEvents final : public ZipHelper::UnzipCallback, public ZipHelper::ZipCallback {
 public:
  explicit ScriptZipEvents(Held events) : events_(std::move(events)) {}

  bool OnPreUnzip(const ZipHelper::ZipEntry& entry) override { return Pre(entry); }
  void OnPostUnzip(const ZipHelper::ZipEntry& entry) override { Post(entry); }
  // The end of the archive has no entry, so name, time and size go out empty and the flag position
  // carries the overall result. The script's answer is ignored.
  void OnFinished(bool result) override { Send(kFinished, "", 0, 0, result); }
  bool OnPreZip(const ZipHelper::ZipEntry& entry) override { return Pre(entry); }
  void OnPostZip(const ZipHelper::ZipEntry& entry) override { Post(entry); }

 private:
  // These numbers are passed to the script's function as they are, so changing one here breaks the
  // function that reads them.
  enum Event : std::int32_t { kPre = 0, kPost = 1, kFinished = 2 };

  // A pre-callback that fails skips its entry: nothing is written that the script did not accept.
  bool Pre(const ZipHelper::ZipEntry& e) {
    return Send(kPre, e.name, static_cast<std::int64_t>(e.time), static_cast<std::int64_t>(e.size),
                e.isDirectory);
  }
  void Post(const ZipHelper::ZipEntry& e) {
    Send(kPost, e.name, static_cast<std::int64_t>(e.time), static_cast<std::int64_t>(e.size), e.isDirectory);
  }
  bool Send(Event event, const std::string& name, std::int64_t time, std::int64_t size, bool flag) {
    // Once the script is gone the answer is false, so Pre skips the remaining entries.
    if (!events_->Live()) return false;
    const interp::Arg args[] = {interp::Arg::Int32(event), TextArg(name), interp::Arg::Int64(time),
                                interp::Arg::Int64(size), interp::Arg::Bool(flag)};
    const interp::InvokeResult r = events_->Call("[ZipHelper]", args);
    // The order matters: the value is unboxed only after the call succeeded and returned an
    // object. A failed call, a null result and a false one all count as not accepted.
    return r.ok() && r.value && *static_cast<MonoBoolean*>(mono_object_unbox(r.value)) != 0;
  }

  Held events_;
};

}  // namespace

void NetGetText(MonoString* url, MonoObject* cb) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  Held held = HeldCallback::Hold(*d, cb);
  // A callback that was given but could not be held cancels the download. Without a callback the
  // download still goes ahead, and nobody is told of its end.
  if (cb && !held) return;
  Net::GetText(interp::ToUtf8(url), CompleteOf(held, "[Net.GetText]"));
}

void NetDownLoadFile(MonoString* url, MonoString* path, MonoObject* complete, MonoObject* downloadSize) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  Held done = HeldCallback::Hold(*d, complete);
  Held sized = HeldCallback::Hold(*d, downloadSize);
  // Both callbacks are settled before the download starts, so it never runs with one of the given
  // listeners missing.
  if ((complete && !done) || (downloadSize && !sized)) return;
  Net::DownLoadFile(interp::ToUtf8(url), interp::ToUtf8(path), CompleteOf(done, "[Net.DownLoadFile]"),
                    SizeOf(sized, "[Net.DownLoadFile]"));
}

void NetDownloadTask(MonoArray* names, MonoObject* complete, MonoObject* downloadSize) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  Held done = HeldCallback::Hold(*d, complete);
  Held sized = HeldCallback::Hold(*d, downloadSize);
  if ((complete && !done) || (downloadSize && !sized)) return;
  Net::BatchCallback batch;
  if (done) {
    batch = [done](const std::vector<std::string>& failed) {
      // The array of failed names has to be created in the script's domain, so the domain is asked
      // for again when the batch ends, not kept from the time of the call.
      ScriptDomain* live = done->Live();
      if (!live) return;
      const interp::Arg args[] = {
          interp::Arg::Object(reinterpret_cast<MonoObject*>(NewStringArray(*live, failed)))};
      done->Call("[Net.DownlaodTask]", args);
    };
  }
  // Texts copies the names into native strings, so the managed array is not needed after this
  // line.
  Net::DownlaodTask(Texts(names), std::move(batch), SizeOf(sized, "[Net.DownlaodTask]"));
}

void NetExit() {
  Net::Exit();
}

MonoBoolean ZipUnzipFile(MonoString* path, MonoArray* bytes, MonoString* outPath, MonoString* password,
                         MonoObject* events) {
  ScriptDomain* d = CallDomain();
  if (!d) return 0;
  Held held = HeldCallback::Hold(*d, events);
  if (events && !held) return 0;
  // Lives in this call's frame, so the pointer to it is good only until the function returns.
  ScriptZipEvents observer(held);
  // Without a held callback the observer is not passed on at all; its methods use the callback
  // without a null test.
  ZipHelper::UnzipCallback* cb = held ? &observer : nullptr;
  // Archive bytes take precedence: when they are given, `path` is not looked at.
  if (bytes) {
    // Copied first: the callbacks run script code, during which the managed array may move.
    const std::span<const std::uint8_t> view = Bytes(bytes);
    const std::vector<std::uint8_t> archive(view.begin(), view.end());
    return ZipHelper::UnzipFile(std::span<const std::uint8_t>(archive.data(), archive.size()),
                                interp::ToUtf8(outPath), interp::ToUtf8(password), cb)
               ? 1
               : 0;
  }
  return ZipHelper::UnzipFile(interp::ToUtf8(path), interp::ToUtf8(outPath), interp::ToUtf8(password), cb)
             ? 1
             : 0;
}

MonoBoolean ZipZip(MonoArray* paths, MonoString* zipPath, MonoString* password, MonoObject* events,
                   std::int32_t level) {
  ScriptDomain* d = CallDomain();
  if (!d) return 0;
  Held held = HeldCallback::Hold(*d, events);
  if (events && !held) return 0;
  // As in ZipUnzipFile, the observer belongs to this frame and is handed over only when it has a
  // callback behind it.
  ScriptZipEvents observer(held);
  return ZipHelper::Zip(Texts(paths), interp::ToUtf8(zipPath), interp::ToUtf8(password),
                        held ? &observer : nullptr, level)
             ? 1
             : 0;
}

MonoString* ZipGetDirName(MonoString* path) {
  return interp::NewString(ZipHelper::GetDirName(interp::ToUtf8(path)));
}

}  // namespace NV::GameLobby::script_calls
