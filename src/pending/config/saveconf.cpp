// Stand-in of the saving of the configuration (config/saveconf.h) until it
// is built.
#include "config/saveconf.h"
#include "messages/messages.h"
#include "platform/cp866.h"

// Says "Функция пока недоступна" and reports that nothing was saved (0).
int save_conf() {
  t_error(0, "Функция пока недоступна"_866);
  return 0;
}
