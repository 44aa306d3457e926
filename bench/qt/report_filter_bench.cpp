// One change of a report list's filter box on a list of 100,000 accounts, offscreen,
// until the window has laid out and painted the rows shown (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/qt/account_list.h"
#include "qt/application.h"
#include "qt/dialog_renderer.h"
#include "ui/dialog.h"
#include "ui/dialog_template.h"
#include "ui/scripted_ui.h"

namespace {

constexpr int kRows = 100000;
constexpr int kList = 1;

// A dialog with one two-column report list of kRows accounts, shown.
struct ShownList {
  ui::Dialog dialog{tovik::bench::AccountListTemplate(kList)};
  ui::ScriptedUi scripted;
  std::unique_ptr<tovik::DialogRenderer> renderer;
  QLineEdit* filter = nullptr;

  ShownList() {
    dialog.Attach(scripted);
    dialog.Create();
    tovik::bench::FillAccountList(dialog.List(kList), kRows);
    renderer = std::make_unique<tovik::DialogRenderer>(dialog, nullptr);
    renderer->widget()->resize(600, 480);
    renderer->widget()->show();
    filter = renderer->FilterFor(kList);
    QApplication::processEvents();
  }
  void Set(const char* text) {
    filter->setText(text);
    QApplication::processEvents();
  }
};

ShownList& Shown() {
  static ShownList* shown = new ShownList;
  return *shown;
}

// From `before` to `after`, timed; back to `before` untimed.
void Change(benchmark::State& state, const char* before, const char* after) {
  ShownList& s = Shown();
  s.Set(before);
  for (auto _ : state) {
    s.Set(after);
    state.PauseTiming();
    s.Set(before);
    state.ResumeTiming();
  }
}

void BM_FilterFindsOneAccount(benchmark::State& state) { Change(state, "", "user42424"); }
void BM_FilterTypesOneMoreCharacter(benchmark::State& state) {
  Change(state, "user4242", "user42424");
}
void BM_FilterFindsManyAccounts(benchmark::State& state) { Change(state, "", "number 5"); }
void BM_FilterClearedShowsAll(benchmark::State& state) { Change(state, "user42424", ""); }
void BM_FilterFirstCharacter(benchmark::State& state) { Change(state, "", "u"); }

BENCHMARK(BM_FilterFindsOneAccount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterTypesOneMoreCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterFindsManyAccounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterClearedShowsAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterFirstCharacter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  tovik::EnsureApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
