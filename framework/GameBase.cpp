/*
 * Carries a game from start-up to teardown and can mirror the engine log into files. Start builds
 * the persistent driver object, whose component calls back into UpdateGame and OnAppPause, and
 * these forward to the current stage. QuitGame ends that stage and clears the scene but leaves the
 * driver; Destroy takes down the rest. The logging half hangs on one pair of vectors: OpenLogFiles
 * fills them before subscribing, WriteLogLine reads them as the listener, and CloseLogFiles
 * unsubscribes before emptying them.
 */
#include "framework/GameBase.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/NVLog.h"
#include "core/TextForm.h"
#include "framework/GameBehaviour.h"
#include "framework/SingletonManager.h"
#include "framework/UIManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace RLFramework {
namespace {

using NV::Game::Core::NVLog;

// The order must match the numeric values of the enum, because WriteLogLine uses a type's value
// directly as the index into the names and writers built from this list.
constexpr engine::LogType kLogTypes[] = {engine::LogType::Error, engine::LogType::Assert,
                                         engine::LogType::Warning, engine::LogType::Log,
                                         engine::LogType::Exception};
const std::string kUnderscores(69, '_');

// Works on local buffers and gmtime_r, since the listener may run on any thread. The text takes 19
// characters, well within the buffer.
std::string UtcNowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%m/%d/%Y %H:%M:%S", &utc);
  return buffer;
}

// Writes one line; a writer that has failed stays silent from then on.
void WriteLine(std::ofstream& writer, const std::string& line) {
  if (!writer.good()) return;
  writer << line << '\n';
  writer.flush();
}

}  // namespace

GameBase::GameBase(IGameManager* gameManager) : IGame(gameManager) {
  m_language = engine::SystemLanguage::ChineseSimplified;
  m_gameInstance = this;
}

GameBase::~GameBase() {
  CloseLogFiles();
  // A newer game may already have taken over the instance pointer, so it is cleared only while it
  // still names this object.
  if (m_gameInstance == this) m_gameInstance = nullptr;
}

void GameBase::Start() {
  engine::Application::set_runInBackground(true);
  engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
  engine::GameObject* main = engine::GameObject::Create("MainGameObj");
  engine::Object::DontDestroyOnLoad(main);
  m_mainGameObj = main;
  m_coroutineAgent = main->AddComponent<GameBehaviour>();
  // The driver and the log files are ready before the hook runs, so OnGameStart can start
  // coroutines and its log lines are captured.
  if (EnableLogWritter) OpenLogFiles();
  OnGameStart();
  // Reset after the hook, so values that OnGameStart gives these two fields do not survive.
  isOnGameEnd = false;
  failureNum = 0;
}

void GameBase::Update(float /*deltaTime*/) {}
void GameBase::Stop() {}
void GameBase::FixedUpdateGame(float /*deltaTime*/) {}
void GameBase::OnGameStart() {}

void GameBase::UpdateGame(float deltaTime) {
  // Held for the call: a stage may end the game from its own update (QuitGame), which lets it go.
  if (const std::shared_ptr<IGameStage> stage = m_currentStage) stage->Update(deltaTime);
  // Tested after the stage's update, so a stage that quits during it also skips the UI update of
  // the same frame.
  if (!m_isGameEnd) UIManager::Instance().OnUpdate(deltaTime);
}

void GameBase::OnAppPause(bool pause) {
  if (!m_currentStage) return;
  NVLog::Print("Game:OnAppPause-----------" + NV::Game::Core::ToText(pause));
  // The local copy keeps the stage alive even if its handler makes the game drop it.
  const std::shared_ptr<IGameStage> stage = m_currentStage;
  stage->OnAppPause(pause);
}

void GameBase::OnGameEnd() {
  // The member is emptied before Destroy runs, so a nested OnGameEnd finds no stage and cannot
  // destroy it twice.
  if (const std::shared_ptr<IGameStage> stage = std::exchange(m_currentStage, nullptr)) stage->Destroy();
  m_isGameEnd = true;
}

// Switching to the stage that is already current retires nothing but runs its Init again; null
// leaves the game without a stage.
void GameBase::SwitchStage(std::shared_ptr<IGameStage> stage) {
  if (m_currentStage && m_currentStage != stage) m_replacedStages.push_back(m_currentStage);
  m_currentStage = stage;
  if (stage) stage->Init();
}

void GameBase::QuitGame(IGameManager::ReturnReason returnReason, bool quitPreventIndulge) {
  OnGameEnd();
  UIManager::Instance().CloseAll();
  // Handles first: destroying one root may take others with it.
  std::vector<engine::Ref<engine::GameObject>> roots;
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
    roots.emplace_back(root);
  for (const engine::Ref<engine::GameObject>& root : roots)
    if (root) engine::Object::DestroyImmediate(root.get());
  if (!quitPreventIndulge && GameManager) GameManager->SwitchToLobby(returnReason);
}

engine::Coroutine GameBase::StartCoroutine(engine::Routine routine) {
  if (GameBehaviour* agent = m_coroutineAgent.get()) return agent->StartCoroutine(std::move(routine));
  return {};
}

void GameBase::StopCoroutine(const engine::Coroutine& routine) {
  if (GameBehaviour* agent = m_coroutineAgent.get()) agent->StopCoroutine(routine);
}

void GameBase::StopAllCoroutines() {
  if (GameBehaviour* agent = m_coroutineAgent.get()) agent->StopAllCoroutines();
}

void GameBase::Destroy() {
  CloseLogFiles();
  engine::Object::Destroy(m_mainGameObj.get());
  m_mainGameObj.reset();
  m_coroutineAgent.reset();
  // Cleared before the singletons go, so code run by their release finds no game through Instance.
  if (m_gameInstance == this) m_gameInstance = nullptr;
  SingletonManager::ReleaseAllSingleton();
  m_currentStage.reset();
  m_replacedStages.clear();
  isOnGameEnd = false;
}

void GameBase::OpenLogFiles() {
  CloseLogFiles();
  const std::filesystem::path folder =
      std::filesystem::path(engine::Application::temporaryCachePath()) / std::string(GameId);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Not fatal: the writers are still created below, and each one that cannot open reports itself.
  if (ec) engine::Debug::LogError("GameBase: log folder " + folder.string() + " not made: " + ec.message());

  lognames.clear();
  for (engine::LogType type : kLogTypes) lognames.emplace_back(engine::LogTypeName(type));
  std::vector<std::string> files;
  for (const std::string& name : lognames) files.push_back(name + ".log");
  files.emplace_back("All.log");

  logwriter.clear();
  logwriter.reserve(files.size());
  for (const std::string& file : files) {
    const std::filesystem::path path = folder / file;
    std::ofstream& writer = logwriter.emplace_back(path, std::ios::binary | std::ios::trunc);
    // A writer that failed to open keeps its slot, so the later indexes stay aligned with the log
    // types; WriteLine skips it.
    if (!writer.is_open()) engine::Debug::LogError("GameBase: log file " + path.string() + " not opened");
  }
  // Subscribed last, so no thread can deliver a line while the vectors are still growing. The
  // lambda holds a bare this, so CloseLogFiles has to run before the object dies.
  m_logToken = engine::Debug::AddListener([this](const std::string& text, const std::string& stack,
                                                 engine::LogType type) { WriteLogLine(text, stack, type); });
  m_logSubscribed = true;
}

void GameBase::CloseLogFiles() {
  // Unsubscribing takes the log's lock, so no line is being written once it returns.
  if (m_logSubscribed) engine::Debug::RemoveListener(m_logToken);
  m_logSubscribed = false;
  logwriter.clear();
  lognames.clear();
}

void GameBase::WriteLogLine(const std::string& text, const std::string& stack, engine::LogType type) {
  const auto index = static_cast<std::size_t>(type);
  // Five types give five names and six writers. A type of value 2 uses lognames[2] and
  // logwriter[2], while the combined file is the last writer.
  if (logwriter.size() != lognames.size() + 1 || index >= lognames.size()) return;
  const std::string time = UtcNowText();
  std::ofstream& all = logwriter.back();
  WriteLine(all, lognames[index] + ":" + time + ":" + text);
  WriteLine(all, stack);
  WriteLine(all, kUnderscores);
  std::ofstream& own = logwriter[index];
  WriteLine(own, time + ":" + text);
  WriteLine(own, stack);
  WriteLine(own, kUnderscores);
}

}  // namespace RLFramework
