// The three dialogs through which a run asks the user how to go on. Each is
// created once and shown again and again; the caller sets every text before
// a showing. A dialog ends with its answer code as the result; the close box
// (and Escape) answers 1, Continue or Yes.
#ifndef TARNIX_APP_GUI_ENGINE_DIALOGS_H_
#define TARNIX_APP_GUI_ENGINE_DIALOGS_H_

#include <QDialog>
#include <string>

#include "base/run_ui.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnix {

inline constexpr int kCloseBoxAnswer = 1;

// frmInterRecordInconsistency: an inconsistency between records.
class InterRecordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit InterRecordDialog(QWidget* parent);
  void SetMessage(const std::string& text);

 protected:
  void reject() override;

 private:
  QLabel* message_;
};

// frmIntraRecordInconsistency: inconsistent dates of one person, with two
// fields for revised birth and death years.
class IntraRecordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit IntraRecordDialog(QWidget* parent);
  // Sets the message and fills both fields with the proposals.
  void Prepare(const std::string& text, const std::string& birth, const std::string& death);
  // The fields as the user left them; after the close box, the proposals.
  std::string birth() const;
  std::string death() const;

 protected:
  void reject() override;

 private:
  QLabel* message_;
  QLineEdit* birth_;
  QLineEdit* death_;
  std::string birth_proposal_;
  std::string death_proposal_;
  QString birth_shown_;
  QString death_shown_;
};

// frmReviewLivingPersons: one person for review, for either kind of review.
class ReviewDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ReviewDialog(QWidget* parent);
  // Sets caption, question and the person text for this kind.
  void Prepare(ReviewKind kind, const std::string& person_text);

 protected:
  void reject() override;

 private:
  QLabel* person_;
  QLabel* question_;
  QPushButton* yes_;
  QPushButton* no_;
  QPushButton* yes_to_all_;
};

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_ENGINE_DIALOGS_H_
