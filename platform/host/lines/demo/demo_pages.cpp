// The demo service's pages, compiled in from data/demo/*.vdt (see its README).
#include "platform/host/lines/demo/demo_service.h"

#define DEMO_PAGE_DATA(symbol)                                                                               \
    extern const unsigned char symbol[];                                                                     \
    extern const unsigned long symbol##_size;
DEMO_PAGE_DATA(demoIndex)
DEMO_PAGE_DATA(demoKleuren)
DEMO_PAGE_DATA(demoMozaiek)
DEMO_PAGE_DATA(demoDubbelhoog)
DEMO_PAGE_DATA(demoVasthouden)
DEMO_PAGE_DATA(demoAchtergrond)
DEMO_PAGE_DATA(demoVerborgen)
DEMO_PAGE_DATA(demoOver)
DEMO_PAGE_DATA(demoNietGevonden)
#undef DEMO_PAGE_DATA

namespace {
constexpr int kNo = -1;
// Every page but the index goes back to it with 0.
#define BACK_TO_INDEX                                                                                        \
    { 0, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo }
}  // namespace

const std::vector<DemoPage>& DemoPages() {
    static const std::vector<DemoPage> pages = {
        {0, demoIndex, demoIndex_size, 1, {kNo, 1, 2, 3, 4, 5, 6, 7, kNo, kNo}},
        {1, demoKleuren, demoKleuren_size, 2, BACK_TO_INDEX},
        {2, demoMozaiek, demoMozaiek_size, 3, BACK_TO_INDEX},
        {3, demoDubbelhoog, demoDubbelhoog_size, 4, BACK_TO_INDEX},
        {4, demoVasthouden, demoVasthouden_size, 5, BACK_TO_INDEX},
        {5, demoAchtergrond, demoAchtergrond_size, 6, BACK_TO_INDEX},
        {6, demoVerborgen, demoVerborgen_size, 7, BACK_TO_INDEX},
        {7, demoOver, demoOver_size, 0, BACK_TO_INDEX},
    };
    return pages;
}

const DemoPage& DemoNotFoundPage() {
    static const DemoPage page = {-1, demoNietGevonden, demoNietGevonden_size, 0, BACK_TO_INDEX};
    return page;
}
