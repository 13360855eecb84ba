// The kavro client: the composition root. Builds the platform objects over Qt, the
// application and its first screen, and the canvas that shows them.

#include <QApplication>

int main(int argc, char** argv) {
  QApplication qtApplication(argc, argv);
  return 0;
}
