#include "app/StartUp.h"
#include "components/TApplication.h"

int main() {
    TApplication application;
    return RunTrelvix(application);
}
