#include "qt/sheet_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "qt/text_bytes.h"

namespace tovik {

SheetWindow::SheetWindow(ui::PropertySheet& sheet, QWidget* parent)
    : sheet_(sheet), window_(std::make_unique<ModelWindow>(parent)) {
  window_->setWindowTitle(ToQString(sheet_.Caption()));
  window_->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(window_.get());
  tabs_ = new QTabWidget(window_.get());
  tabs_->setUsesScrollButtons(true);
  layout->addWidget(tabs_, 1);
  for (int i = 0; i < sheet_.PageCount(); ++i) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(0, 0, 0, 0);
    area->setWidget(page);
    areas_.push_back(area);
    pages_.push_back(page);
    tabs_->addTab(area, ToQString(sheet_.Page(i).Caption()));
  }
  renderers_.resize(pages_.size());

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton(kSheetOk, window_.get());
  cancel_ = new QPushButton(kSheetCancel, window_.get());
  help_ = new QPushButton(kSheetHelp, window_.get());
  ok_->setDefault(true);
  for (QPushButton* b : {ok_, cancel_, help_}) {
    b->setMinimumWidth(80);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);

  QObject::connect(ok_, &QPushButton::clicked, window_.get(), [this] { sheet_.PressOK(); });
  QObject::connect(cancel_, &QPushButton::clicked, window_.get(), [this] { sheet_.PressCancel(); });
  QObject::connect(help_, &QPushButton::clicked, window_.get(), [this] { sheet_.PressHelp(); });
  QObject::connect(tabs_, &QTabWidget::currentChanged, window_.get(), [this](int index) {
    if (switching_ || sheet_.Closed()) return;
    sheet_.SetActivePage(index);
    if (!sheet_.Closed() && sheet_.ActiveIndex() >= 0) ShowTab(sheet_.ActiveIndex());
  });
  window_->on_reject = [this] { sheet_.PressCancel(); };
  window_->on_accept = [this] { sheet_.PressOK(); };
}

SheetWindow::~SheetWindow() {
  renderers_.clear();
  sheet_.SetObserver(nullptr);
}

int SheetWindow::Run(const std::function<void()>& shown) {
  sheet_.SetObserver(this);
  window_->show();
  opening_ = true;
  sheet_.Open();
  opening_ = false;
  if (!sheet_.Closed()) {
    QScreen* screen = window_->screen();
    FitInto(screen ? screen->availableGeometry() : QRect(0, 0, kMaxSheetWidth, kMaxSheetHeight));
    if (shown) shown();
    if (!sheet_.Closed()) window_->exec();
  }
  if (!sheet_.Closed()) sheet_.PressCancel();
  window_->hide();
  return sheet_.Result();
}

DialogRenderer* SheetWindow::RendererFor(int index) const {
  if (index < 0 || index >= static_cast<int>(renderers_.size())) return nullptr;
  return renderers_[index].get();
}

QScrollArea* SheetWindow::PageArea(int index) const {
  if (index < 0 || index >= static_cast<int>(areas_.size())) return nullptr;
  return areas_[index];
}

void SheetWindow::FitInto(const QRect& available) {
  const int max_w = std::min(kMaxSheetWidth, available.width());
  const int max_h = std::min(kMaxSheetHeight, available.height());
  MakeRoomForFilters(max_h);

  // What the pages would take unscrolled, and what the window adds around a page.
  QSize page_need(0, 0), area_hint(0, 0);
  for (QWidget* page : pages_) page_need = page_need.expandedTo(page->sizeHint());
  for (QScrollArea* area : areas_) area_hint = area_hint.expandedTo(area->sizeHint());
  QSize around = (window_->sizeHint() - area_hint).expandedTo(QSize(0, 0));
  const int bar = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int h = std::min(max_h, around.height() + page_need.height());
  // A page that scrolls down needs room for its scroll bar beside it.
  bool scrolls = around.height() + page_need.height() > h;
  int w = std::min(max_w, around.width() + page_need.width() + (scrolls ? bar : 0));
  // Never smaller than the window's own layout asks for.
  const QSize natural = window_->sizeHint().expandedTo(window_->minimumSizeHint());
  w = std::max(w, std::min(max_w, natural.width()));
  h = std::max(h, std::min(max_h, natural.height()));
  window_->resize(w, h);
  QRect frame = window_->frameGeometry();
  int x = available.x() + std::max(0, (available.width() - frame.width()) / 2);
  int y = available.y() + std::max(0, (available.height() - frame.height()) / 2);
  window_->move(x, y);
}

void SheetWindow::MakeRoomForFilters(int max_height) {
  for (auto& renderer : renderers_)
    if (renderer) renderer->SetListsMakeRoomForFilters(false);
  QSize area_hint(0, 0);
  for (QScrollArea* area : areas_) area_hint = area_hint.expandedTo(area->sizeHint());
  const int room = max_height - std::max(window_->sizeHint().height() - area_hint.height(), 0);
  for (size_t i = 0; i < pages_.size(); ++i)
    if (renderers_[i] && pages_[i]->minimumSizeHint().height() > room)
      renderers_[i]->SetListsMakeRoomForFilters(true);
}

void SheetWindow::ShowTab(int index) {
  if (tabs_->currentIndex() == index) return;
  switching_ = true;
  tabs_->setCurrentIndex(index);
  switching_ = false;
}

void SheetWindow::PageCreated(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size()) || renderers_[index]) return;
  // The page's set-up has just run; its widgets are made in a pass of their own (see
  // ActivePageChanged).
  LetEventsThroughWhileOpening();
  renderers_[index] = std::make_unique<DialogRenderer>(sheet_.Page(index), pages_[index]);
  pages_[index]->layout()->addWidget(renderers_[index]->widget());
  // Shown now, not at the next pass of the event loop, so the window can be sized for it.
  renderers_[index]->widget()->show();
}

void SheetWindow::ActivePageChanged(int index) {
  if (index < 0 || index >= tabs_->count()) return;
  LetEventsThroughWhileOpening();
  ShowTab(index);
  LetEventsThroughWhileOpening();
}

void SheetWindow::LetEventsThroughWhileOpening() {
  // The first display chain sets up every page in one call. On a large site a page's
  // set-up, the making of its widgets and the layout of its list each take tens of
  // milliseconds (1,000,000 accounts: 60 to 70 ms for the list's layout alone), so
  // events other than input are let through between them: measured with
  // bench/admin/event_gaps.py, the longest wait for an event pass at 1,000,000 accounts
  // fell from 330-410 ms to 75-90 ms. Input waits until the chain is done.
  if (opening_) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SheetWindow::SheetClosed(int result) { window_->Finish(result); }

}  // namespace tovik
