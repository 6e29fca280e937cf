#pragma once

#include "platform/DocumentOpener.h"
#include "reelkiln/EncodingProgress.h"
#include "reelkiln/EncodingSettings.h"
#include "reelkiln/ReelkilnView.h"
#include "reelkiln/ReelkilnWindowLogic.h"

#include <QWidget>
#include <filesystem>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quintarn::reelkiln {

class PathKeepingLog;

// Reelkiln's small window in Qt: a view over ReelkilnWindowLogic, which holds what it shows at
// each step and every rule. It lays out the controls, shows what the logic tells it and passes the
// clicks and its close on.
class ReelkilnWindow : public QWidget, private ReelkilnView {
    Q_OBJECT

public:
    ReelkilnWindow(EncodingSettings settings, DocumentOpener& opener, QWidget* parent = nullptr);
    ~ReelkilnWindow() override;

    // Starts making the video.
    void start() { logic_->start(); }
    static constexpr int smoothingFrames = ReelkilnWindowLogic::smoothingFrames;
    static std::filesystem::path smoothVideoPath(const std::filesystem::path& video)
    {
        return ReelkilnWindowLogic::smoothVideoPath(video);
    }
    bool working() const { return logic_->working(); }
    // The program's exit code for how the work ended (130 while unfinished or cancelled).
    int exitCode() const { return logic_->exitCode(); }
    // Shows the encoder's progress as if it had come from the job.
    void showProgress(const EncodingProgress& progress) { logic_->showProgress(progress); }

signals:
    void finished(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // ReelkilnView.
    void setTitle(const std::string& title) override;
    void setText(ReelkilnControl control, const std::string& text) override;
    void setToolTip(ReelkilnControl control, const std::string& text) override;
    void setShown(ReelkilnControl control, bool shown) override;
    void setEnabled(ReelkilnControl control, bool enabled) override;
    void setProgress(int value, int maximum) override;
    void giveFocus(ReelkilnControl control) override;
    void keepPathsWhole(const std::vector<std::string>& paths) override;
    void appendDetail(const std::string& line) override;
    void clearDetails() override;
    void closeWindow() override;
    void requestDelivery() override;

    QWidget* widgetOf(ReelkilnControl control) const;

    QLabel* purpose_;
    QLabel* headline_;
    QProgressBar* progress_;
    QLabel* timeLeft_;
    QLabel* videoPath_;
    QLabel* missingFrames_;
    QLabel* error_;
    QLineEdit* unopenedPath_;  // the path the desktop could not open, to copy
    PathKeepingLog* details_;
    QPushButton* play_;
    QPushButton* showFolder_;
    QPushButton* makeAgain_;
    QPushButton* smooth_;
    QPushButton* close_;
    // Made last, after the controls it writes to; gone first.
    std::unique_ptr<ReelkilnWindowLogic> logic_;
};

}  // namespace quintarn::reelkiln
