#pragma once
// Redirections of the engine's log class: Debug.Log and its kin write the script's call stack with each line
// (Log also appends it to the text, after a line break). In this runtime they are internal calls of
// scriptapi, bound by Register (process-wide; the first binding of a name wins, as the first redirection of a
// host method does).
namespace NV::Plugin::IL {

class ScriptDomain;

class RedirectDebug {
 public:
  RedirectDebug() = delete;

  static void Register(ScriptDomain& domain);
  // Drops what Register made for the domain that is going (nothing is kept between domains).
  static void Dispose();
};

}  // namespace NV::Plugin::IL
