#include "qt/sheet_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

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
    auto* page = new QWidget;
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(0, 0, 0, 0);
    pages_.push_back(page);
    tabs_->addTab(page, ToQString(sheet_.Page(i).Caption()));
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
  sheet_.Open();
  if (!sheet_.Closed()) {
    window_->adjustSize();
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

void SheetWindow::ShowTab(int index) {
  if (tabs_->currentIndex() == index) return;
  switching_ = true;
  tabs_->setCurrentIndex(index);
  switching_ = false;
}

void SheetWindow::PageCreated(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size()) || renderers_[index]) return;
  renderers_[index] = std::make_unique<DialogRenderer>(sheet_.Page(index), pages_[index]);
  pages_[index]->layout()->addWidget(renderers_[index]->widget());
}

void SheetWindow::ActivePageChanged(int index) {
  if (index >= 0 && index < tabs_->count()) ShowTab(index);
}

void SheetWindow::SheetClosed(int result) { window_->Finish(result); }

}  // namespace tovik
