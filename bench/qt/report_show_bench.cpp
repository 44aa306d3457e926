// A report list of 1,000,000 accounts coming up, offscreen: its renderer made (the
// widgets and their state) and the list shown and laid out. Each of these is one stop
// of the event thread while the admin window opens (goal: each well under 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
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

constexpr int kRows = 1000000;
constexpr int kList = 1;

struct Accounts {
  ui::Dialog dialog{tovik::bench::AccountListTemplate(kList)};
  ui::ScriptedUi scripted;

  Accounts() {
    dialog.Attach(scripted);
    dialog.Create();
    tovik::bench::FillAccountList(dialog.List(kList), kRows);
  }
};

Accounts& Site() {
  static Accounts* accounts = new Accounts;
  return *accounts;
}

void BM_RendererMade(benchmark::State& state) {
  Accounts& a = Site();
  for (auto _ : state) {
    auto renderer = std::make_unique<tovik::DialogRenderer>(a.dialog, nullptr);
    state.PauseTiming();
    renderer.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_ListShownAndLaidOut(benchmark::State& state) {
  Accounts& a = Site();
  for (auto _ : state) {
    state.PauseTiming();
    auto renderer = std::make_unique<tovik::DialogRenderer>(a.dialog, nullptr);
    renderer->widget()->resize(600, 480);
    state.ResumeTiming();
    renderer->widget()->show();
    state.PauseTiming();
    renderer.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_RendererMade)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListShownAndLaidOut)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  tovik::EnsureApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
