#pragma once
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class TForm1;

// The differences of the shown bank to another, one line per field as the command-line "diff"
// prints them; picking a line shows that encoder, button or setting on its editor page.
class BankCompareWindow : public QWidget {
  Q_OBJECT

 public:
  explicit BankCompareWindow(TForm1& form);

  // `source` names the other bank ("'07 - Live.syx'", "the bank received from the box").
  void ShowDifferences(const QString& source, const std::vector<std::string>& lines);
  void ShowRefusal(const QString& text);
  void ShowDifference(int row);  // what a click on line `row` does

  QLabel* Heading = nullptr;
  QListWidget* Lines = nullptr;

 private:
  // The heading stays on one line: the window widens to it, up to the screen's width.
  void FitHeading();

  TForm1& form_;
};
