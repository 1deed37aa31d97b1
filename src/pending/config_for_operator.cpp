// Stand-in of the configuration save for the information window: until the
// save exists it says so and reports that nothing was saved.
#include "operator/needs_config.h"
#include "platform/cp866.h"
#include "super/messages.h"

__attribute__((weak)) int save_conf() {
  t_error(0, "Функция пока недоступна"_866);
  return 0;
}
