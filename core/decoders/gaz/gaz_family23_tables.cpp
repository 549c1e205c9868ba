// Field tables of the six gaz11 and gaz12 GAZ engine units; the trailing comments give each
// column's catalogue short name. DecodeLog reads them; nothing here is code beyond the
// compile-time patching of a shared table for a unit that reads a few rows otherwise.
//
// Composition (GroupColCount of 2101 / 2102 / 2103 / 2107, answer headers):
//   m11e2    42/38/10/2   "61 01" "61 04" "61 03" ("61 08", group off)
//   m11e3mt  42/38/12/12  "61 07" "61 04" "61 03" "61 08"
//   m11e3    42/38/20/27  "61 07" "61 04" "61 03" "61 08"
//   m12z405  66/38/20/32  "61 07" "61 04" "61 03" "61 09"
//   m12_409  48/38/12/32  "61 07" "61 04" "61 03" "61 09"
//   mik123   82/17/18/2   "61 f0" (main mode) "61 f0" (hour-meter mode) "61 f1" ("61 08", off)
// Groups are tried in the order 2101, 2102, 2103, 2107 and the first that qualifies takes
// the answer, wherever another group's header stands in the line.
#include <cstddef>
#include <iterator>
#include <span>
#include <stdexcept>

#include "core/decoders/gaz/gaz_family23.h"

namespace korvanta::decoders::gaz {
namespace {

// The first N rows of `base` with the rows of `patch` put in place of the rows of the
// same column. A patch row whose column is not among them stops the build.
template <std::size_t N>
constexpr std::array<FieldSpec, N> Patched(std::span<const FieldSpec> base,
                                           std::span<const FieldSpec> patch) {
  std::array<FieldSpec, N> out{};
  if (base.size() < N) throw std::logic_error("patched table longer than its base");
  for (std::size_t i = 0; i < N; ++i) out[i] = base[i];
  for (const FieldSpec& p : patch) {
    bool placed = false;
    for (FieldSpec& f : out) {
      if (f.column == p.column) {
        f = p;
        placed = true;
      }
    }
    if (!placed) throw std::logic_error("patch row without a column to replace");
  }
  return out;
}

// Group 2101 of the gaz11 units m11e2 and m11e3 (answer "61 01" / "61 07").
constexpr FieldSpec k2101Gaz11[] = {
    Value(2, "21010000M9_1", Formula::PidU16Scale25, 1),  // Обороты двигателя (об/мин)
    Value(3, "21010200M7_1", Formula::PidS16Scale07, 1),  // Темп. охлажд. жидкости (°C)
    Value(4, "21010400M7_1", Formula::PidS16Scale07, 1),  // Темп. воздуха во вп. коллекторе (°C)
    Value(5, "21010600V8_1", Formula::PidU16Scale36, 1),  // Полож. дросс. заслонки (%)
    Value(6, "21010800M0_1", Formula::PidU16Scale20, 1),  // Заданный состав смеси
    Value(7, "21010A00M1_1", Formula::PidU16Scale21, 1),  // Цикл. наполн. для расч. цикл. подачи топлива (мг/цикл)
    Value(8, "21010C00M1_1", Formula::PidU16Scale21, 1),  // Цикл. наполн. по ДПДЗ и расходу через РДВ (мг/цикл)
    Value(9, "21010E00V8_1", Formula::PidU16Scale36, 1),  // Цикл. подача, реализуемая форсункой (мг/цикл)
    Value(10, "21011000N2_1", Formula::PidU16Scale29, 1),  // Время откр. сост. топл. форсунки (мс)
    Value(11, "21011200M2_1", Formula::PidU16Scale22, 1),  // Расход топлива (л/час)
    Value(12, "21011400M1_1", Formula::PidU16Scale21, 1),  // Массовый расход воздуха (кг/час)
    Value(13, "21011600_U_1", Formula::PidU16Scale55, 1),  // Фактор высотной коррекции
    Value(14, "21011800V8_1", Formula::PidU16Scale36, 1),  // Полож. моментного мотора РДВ (%)
    Value(15, "21011A00V8_1", Formula::PidU16Scale36, 1),  // Скважн. сигн. упр. клап. продувки адсорбера
    Bit(16, "21011C08B8_1"),  // Флаг Реле вент. охл. 1
    Bit(17, "21011D08B8_1"),  // Флаг Реле бензонасоса
    Bit(18, "21011E08B8_1"),  // Флаг Главное реле ЭСУД
    Bit(19, "21011F08B8_1"),  // Флаг Лампа индик. неисправн.
    Bit(20, "21012008B8_1"),  // Флаг Реле кондиционера
    Value(21, "21012100M1_1", Formula::PidU16Scale21, 1),  // Упр. мощн. нагрев. ДК 1 (Вт)
    Value(22, "21012300M9_1", Formula::PidU16Scale25, 1),  // Желаемые обороты ХХ (об/мин)
    Value(23, "21012500_V_1", Formula::PidS16Scale13, 1),  // Адапт. утечка возд. через дроссель (кг/час)
    Value(24, "21012700FO_1", Formula::PidInt06, 1),  // Скорость автомобиля (км/ч)
    Bit(25, "21012908B8_1"),  // Флаг лямбда-рег. по ДК 1
    Value(26, "21012A00M0_1", Formula::PidU16Scale20, 1),  // Коэф. корр. сост. смеси при л-рег. по ДК 1
    Value(27, "21012C00_U_1", Formula::PidU16Scale55, 1),  // Аддит. корр. утечек мимо расходометра при л-регулировании
    Value(28, "21012E00M3_1", Formula::PidS16Scale05, 1),  // Корр. произв. форс. по адапт. л-регулятора
    Value(29, "21013000M3_1", Formula::PidS16Scale05, 1),  // Коэф. корр. цикл. наполн. при прод. адсорбера
    FlagValue(30, "21013200_b_2", Formula::PidFlag01),  // Флаг Режим ДВС "Стоп"
    FlagValue(31, "21013200_c_2", Formula::PidFlag02),  // Флаг Режим ДВС "Пуск/Прогрев"
    FlagValue(32, "21013200_d_2", Formula::PidFlag03),  // Флаг Режим ДВС "Холостой ход"
    FlagValue(33, "21013200_e_2", Formula::PidFlag04),  // Флаг Режим ДВС "Частичная нагрузка"
    FlagValue(34, "21013200_f_2", Formula::PidFlag05),  // Флаг Режим ДВС "Повышение мощности"
    Value(35, "21013300M4_1", Formula::PidS16Scale06, 1),  // Базовый УОЗ (°ПКВ)
    Value(36, "21013500M4_1", Formula::PidS16Scale06, 1),  // Корр. УОЗ при регулир. ХХ (°ПКВ)
    Bit(37, "21013708B8_1"),  // Флаг Обнаружена детонация
    Bit(38, "21013808B8_1"),  // Флаг ездового цикла EOBD
    Bit(39, "21013908B8_1"),  // Флаг цикла прогрева ДВС EOBD
    Value(40, "21013A00F5_1", Formula::PidInt04, 1),  // Контрольная сумма ПЗУ (hex)
    Value(41, "21013C00FO_1", Formula::PidInt06, 1),  // Кол-во сохр. устойчивых неисправностей
};

// The four rows in which m11e3mt reads group 2101 otherwise (signedness, one-byte count).
constexpr FieldSpec k2101Gaz11Mt[] = {
    Value(13, "21011600M3_1", Formula::PidS16Scale05, 1),  // Фактор высотной коррекции
    Value(23, "21012500M1_1", Formula::PidU16Scale21, 1),  // Адапт. утечка возд. через дроссель (кг/час)
    Value(27, "21012C00M3_1", Formula::PidS16Scale05, 1),  // Аддит. корр. утечек мимо расходометра при л-регулировании
    Value(41, "21013C00FI_1", Formula::PidInt05, 1),  // Кол-во сохр. устойчивых неисправностей
};

constexpr auto k2101M11e3mt = Patched<std::size(k2101Gaz11)>(k2101Gaz11, k2101Gaz11Mt);

// Group 2102, answer "61 04": misfire monitoring, the same in all five units that send it.
constexpr FieldSpec k2102Misfire[] = {
    Value(2, "21020200_W_1", Formula::PidS16Scale14, 1),  // Адапт. коэф. 1 скор. вращ. коленвала
    Value(3, "21020600_W_1", Formula::PidS16Scale14, 1),  // Адапт. коэф. 2 скор. вращ. коленвала
    Value(4, "21020A00_W_1", Formula::PidS16Scale14, 1),  // Адапт. коэф. 3 скор. вращ. коленвала
    Value(5, "21020E00_W_1", Formula::PidS16Scale14, 1),  // Адапт. коэф. 4 скор. вращ. коленвала
    Bit(6, "21021008B8_1"),  // Флаг Зона 1: заверш. адапт. нарезки
    Bit(7, "21021109B8_1"),  // Флаг Зона 2: заверш. адапт. нарезки
    Bit(8, "2102120AB8_1"),  // Флаг Зона 3: заверш. адапт. нарезки
    Bit(9, "2102130BB8_1"),  // Флаг Разреш. диагн. проп. зажиганя
    Bit(10, "2102140CB8_1"),  // Флаг Цил.1: пропуск воспламенения
    Bit(11, "2102150DB8_1"),  // Флаг Цил.3: пропуск воспламенения
    Bit(12, "2102160EB8_1"),  // Флаг Цил.4: пропуск воспламенения
    Bit(13, "21021708B8_1"),  // Флаг Цил.2: пропуск воспламенения
    Bit(14, "21021809B8_1"),  // Флаг Цил.1: выкл. по проп. воспламенения
    Bit(15, "2102190AB8_1"),  // Флаг Цил.3: выкл. по проп. воспламенения
    Bit(16, "21021A0BB8_1"),  // Флаг Цил.4: выкл. по проп. воспламенения
    Bit(17, "21021B0BB8_1"),  // Флаг Цил.2: выкл. по проп. воспламенения
    Value(18, "21021C00FO_1", Formula::PidInt06, 1),  // Счетчик циклов (разруш. нейтрализатора)
    Value(19, "21021E00FO_1", Formula::PidInt06, 1),  // Баз счетчика циклов (разруш. нейтрализатора)
    Value(20, "21022000V8_1", Formula::PidU16Scale36, 1),  // Счетчик пропусков (разруш. нейтрализатора)
    Value(21, "21022200V8_1", Formula::PidU16Scale36, 1),  // Цил.1: счетчик пропусков (разруш. нейтрализатора)
    Value(22, "21022400V8_1", Formula::PidU16Scale36, 1),  // Цил.3: счетчик пропусков  (разруш. нейтрализатора)
    Value(23, "21022600V8_1", Formula::PidU16Scale36, 1),  // Цил.4: счетчик пропусков  (разруш. нейтрализатора)
    Value(24, "21022800V8_1", Formula::PidU16Scale36, 1),  // Цил.2: счетчик пропусков  (разруш. нейтрализатора)
    Value(25, "21022A00V8_1", Formula::PidU16Scale36, 1),  // Порог проп. уровня выкл. цилиндров
    Value(26, "21022C00FO_1", Formula::PidInt06, 1),  // Счетчик циклов (токсичность)
    Value(27, "21022E00FO_1", Formula::PidInt06, 1),  // База счетчика циклов (токсичность)
    Value(28, "21023000FO_1", Formula::PidInt06, 1),  // Счетчик пропусков (токсичность)
    Value(29, "21023200FO_1", Formula::PidInt06, 1),  // Цил.1: счетчик пропусков (токсичность)
    Value(30, "21023400FO_1", Formula::PidInt06, 1),  // Цил.3: счетчик пропусков (токсичность)
    Value(31, "21023600FO_1", Formula::PidInt06, 1),  // Цил.4: счетчик пропусков (токсичность)
    Value(32, "21023800FO_1", Formula::PidInt06, 1),  // Цил.2: счетчик пропусков (токсичность)
    Value(33, "21023A00FO_1", Formula::PidInt06, 1),  // Порог проп. уровня токсичности
    Value(34, "21023C00FO_1", Formula::PidInt06, 1),  // Цил.1: счетчик пропусков пред. поездки
    Value(35, "21023E00FO_1", Formula::PidInt06, 1),  // Цил.3: счетчик пропусков пред. поездки
    Value(36, "21024000FO_1", Formula::PidInt06, 1),  // Цил.4: счетчик пропусков пред. поездки
    Value(37, "21024200FO_1", Formula::PidInt06, 1),  // Цил.2: счетчик пропусков пред. поездки
};

// Group 2103, answer "61 03", of m12_409; m11e2 reads its first eight rows, m11e3mt all ten
// with column 7 read otherwise.
constexpr FieldSpec k2103Gaz409[] = {
    Value(2, "21030000M2_1", Formula::PidU16Scale22, 1),  // АЦП Бортовое напряжение (В)
    Value(3, "21030200M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик темп. охл. жидкости (В)
    Value(4, "21030400M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик темп. возд. во вп. коллекторе (В)
    Value(5, "21030600M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик масс. расх. воздуха (В)
    Value(6, "21030800M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик пол. дросс. заслонки (В)
    Value(7, "21030A00M5_1", Formula::PidU16Scale23, 1),  // АЦП вых. драйвера обраб. сигн. ДД (В)
    Value(8, "21030C00M5_1", Formula::PidU16Scale23, 1),  // АЦП Напряжение ДК 1 (В)
    Value(9, "21030E00M6_1", Formula::PidInt09, 1),  // АЦП Сопротивление ДК 1 (Ом)
    Value(10, "21031000M5_1", Formula::PidU16Scale23, 1),  // АЦП Напряжение ДК 2 (В)
    Value(11, "21031200M6_1", Formula::PidInt09, 1),  // АЦП Сопротивление ДК 2 (Ом)
};

// Column 7 of m11e3mt.
constexpr FieldSpec k2103Gaz11MtRows[] = {
    Value(7, "21030A00M0_1", Formula::PidU16Scale20, 1),  // АЦП вых. драйвера обраб. сигн. ДД (В)
};

constexpr auto k2103M11e3mt = Patched<std::size(k2103Gaz409)>(k2103Gaz409, k2103Gaz11MtRows);

// Group 2103 of m11e3 (bytes 08 and 09 unread).
constexpr FieldSpec k2103M11e3[] = {
    Value(2, "21030000M2_1", Formula::PidU16Scale22, 1),  // АЦП Бортовое напряжение (В)
    Value(3, "21030200M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик темп. охл. жидкости (В)
    Value(4, "21030400M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик темп. возд. во вп. коллекторе (В)
    Value(5, "21030600M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик масс. расх. воздуха (В)
    Value(6, "21030A00M5_1", Formula::PidU16Scale23, 1),  // АЦП вых. драйвера обраб. сигн. ДД (В)
    Value(7, "21030C00M5_1", Formula::PidU16Scale23, 1),  // АЦП Напряжение ДК 1 (В)
    Value(8, "21030E00M6_1", Formula::PidInt09, 1),  // АЦП Сопротивление ДК 1 (Ом)
    Value(9, "21031000M5_1", Formula::PidU16Scale23, 1),  // АЦП Напряжение ДК 2 (В)
    Value(10, "21031200M6_1", Formula::PidInt09, 1),  // АЦП Сопротивление ДК 2 (Ом)
    Value(11, "21031400M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик неровной дороги (В)
    Value(12, "21031600M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 1 пол. педали газа (В)
    Value(13, "21031800M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 2 пол. педали газа (В)
    Value(14, "21031A00M5_1", Formula::PidU16Scale23, 1),  // АЦП Мониторинг пол. педали газа (В)
    Value(15, "21031C00M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 1 пол. дросс. заслонки (В)
    Value(16, "21031E00M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 2 пол. дросс. заслонки (В)
    Value(17, "21032000M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 1 закрытого дросселя (В)
    Value(18, "21032200M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 2 закрытого дросселя (В)
    Value(19, "21032400V8_1", Formula::PidU16Scale36, 1),  // АЦП Полож. обесточ. эл/привода дросселя (%)
};

// Group 2103 of m12z405: bytes two lower than m11e3 from column 6 on, the last two
// columns swapped against the byte order.
constexpr FieldSpec k2103M12z405[] = {
    Value(2, "21030000M2_1", Formula::PidU16Scale22, 1),  // АЦП Бортовое напряжение (В)
    Value(3, "21030200M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик темп. охл. жидкости (В)
    Value(4, "21030400M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик темп. возд. во вп. коллекторе (В)
    Value(5, "21030600M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик масс. расх. воздуха (В)
    Value(6, "21030800M5_1", Formula::PidU16Scale23, 1),  // АЦП вых. драйвера обраб. сигн. ДД (В)
    Value(7, "21030A00M5_1", Formula::PidU16Scale23, 1),  // АЦП Напряжение ДК 1 (В)
    Value(8, "21030C00M6_1", Formula::PidInt09, 1),  // АЦП Сопротивление ДК 1 (Ом)
    Value(9, "21030E00M5_1", Formula::PidU16Scale23, 1),  // АЦП Напряжение ДК 2 (В)
    Value(10, "21031000M6_1", Formula::PidInt09, 1),  // АЦП Сопротивление ДК 2 (Ом)
    Value(11, "21031200M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик неровной дороги (В)
    Value(12, "21031400M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 1 пол. педали газа (В)
    Value(13, "21031600M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 2 пол. педали газа (В)
    Value(14, "21031800M5_1", Formula::PidU16Scale23, 1),  // АЦП Мониторинг пол. педали газа (В)
    Value(15, "21031A00M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 1 пол. дросс. заслонки (В)
    Value(16, "21031C00M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 2 пол. дросс. заслонки (В)
    Value(17, "21031E00M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 1 закрытого дросселя (В)
    Value(18, "21032200M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик 2 закрытого дросселя (В)
    Value(19, "21032000V8_1", Formula::PidU16Scale36, 1),  // АЦП Полож. обесточ. эл/привода дросселя (%)
};

// Group 2107, answer "61 08", of m11e3; m11e3mt reads its first ten columns, column 11
// as a signed value.
constexpr FieldSpec k2107M11e3[] = {
    Bit(2, "21070008B8_1"),  // Флаг Запрос кондиционера
    Bit(3, "2107000BB8_1"),  // Флаг 1 датчика педали тормоза
    Bit(4, "2107000CB8_1"),  // Флаг 2 датчика педали тормоза
    Bit(5, "2107000DB8_1"),  // Флаг наж. педали сцепления
    Bit(6, "21070108B8_1"),  // Флаг лямбда-рег. по ДК 2
    Value(7, "21070200M0_1", Formula::PidU16Scale20, 1),  // Коэф. корр. сост. смеси при л-рег. по ДК 2
    Value(8, "21070400M5_1", Formula::PidU16Scale23, 1),  // Коэф. превыш. баз. периода ДК
    Value(9, "21070600M5_1", Formula::PidU16Scale23, 1),  // Коэф. превыш. баз. врем. перекл. ДК
    Value(10, "21070800F3_1", Formula::PidInt03, 1),  // Фильтр. период л-регулятора (мс)
    Value(11, "21070A00_U_1", Formula::PidU16Scale55, 1),  // Фактор старения нейтрализатора
    Value(12, "21070C00M8_1", Formula::PidU16Scale24, 1),  // Уставка инд. момента эл/привода дросселя (Нм)
    Value(13, "21070E00M8_1", Formula::PidU16Scale24, 1),  // Мин. инд. момент эл/привода дросселя (Нм)
    Value(14, "21071000M8_1", Formula::PidU16Scale24, 1),  // Инд. момент эл/привода дросселя (Нм)
    Value(15, "21071200M1_1", Formula::PidU16Scale21, 1),  // Момент потерь двигателя (мг/ц)
    Value(16, "21071400M1_1", Formula::PidU16Scale21, 1),  // Уставка цикл. наполн. эл/привода дросселя (мг/ц)
    Bit(17, "21071608B8_1"),  // Флаг начальной адапт. дросселя
    Value(18, "21071700FI_1", Formula::PidInt05, 1),  // Код 1 ошибки мониторинга
    Value(19, "21071800FI_1", Formula::PidInt05, 1),  // Код 2 ошибки мониторинга
    Value(20, "21071900FI_1", Formula::PidInt05, 1),  // Код 3 ошибки мониторинга
    Bit(21, "21071A08B8_1"),  // Флаг Ограничение оборотов
    Bit(22, "21071A09B8_1"),  // Флаг Ограничение по режиму ХХ
    Bit(23, "21071A0AB8_1"),  // Флаг Выкл. эл/привода дросселя
    Bit(24, "21071A0BB8_1"),  // Флаг Запрещение работы двигателя
    Bit(25, "21071A0CB8_1"),  // Флаг Сброс контроллера
    Value(26, "21071B00FI_1", Formula::PidInt05, 1),  // Пост. код ошибки мониторинга
};

// Column 11 of m11e3mt.
constexpr FieldSpec k2107M11e3mtRows[] = {
    Value(11, "21070A00M3_1", Formula::PidS16Scale05, 1),  // Фактор старения нейтрализатора
};

constexpr auto k2107M11e3mt = Patched<10>(k2107M11e3, k2107M11e3mtRows);

// Group 2107, answer "61 09": the gas equipment of m12z405 and m12_409.
constexpr FieldSpec k2107Gas[] = {
    Value(2, "21070000M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик температуры газа (В)
    Value(3, "21070200M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик низкого давления газа (В)
    Value(4, "21070400M5_1", Formula::PidU16Scale23, 1),  // АЦП Запрос газ/бензин/смесь (В)
    Value(5, "21070600M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик уровня газа LPG (В)
    Value(6, "21070800M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик высокого давления газа CNG (В)
    Value(7, "21070A00M5_1", Formula::PidU16Scale23, 1),  // АЦП Датчик уровня бензина (В)
    Value(8, "21070C00M5_1", Formula::PidU16Scale23, 1),  // АЦП Заправочный концевик (В)
    Value(9, "21070E00V8_1", Formula::PidU16Scale36, 1),  // Температура газа (°C)
    Value(10, "21071000_Y_1", Formula::PidInt15, 1),  // Давление газа в рампе (мБар)
    FlagValue(11, "21071200_g_2", Formula::PidFlag06),  // Флаг Запрос "Бензин"
    FlagValue(12, "21071200_h_2", Formula::PidFlag07),  // Флаг Запрос "Газ"
    FlagValue(13, "21071200_i_2", Formula::PidFlag08),  // Флаг Запрос "Смесь"
    FlagValue(14, "21071300_b_2", Formula::PidFlag01),  // Флаг Режим работы "Бензин"
    FlagValue(15, "21071300_f_2", Formula::PidFlag05),  // Флаг Режим работы "Газ"
    Value(16, "21071400N5_1", Formula::PidU8Scale14, 1),  // Уровень газа LPG (%)
    Value(17, "21071500N5_1", Formula::PidU8Scale14, 1),  // Уровень бензина (%)
    Value(18, "21071600M2_1", Formula::PidU16Scale22, 1),  // Давление газа в баллоне CNG (бар)
    Value(19, "21071800_X_1", Formula::PidU32Scale02, 1),  // Время газовпрыска (мс)
    Value(20, "21071C00V8_1", Formula::PidU16Scale36, 1),  // Расч. подача газа по ЦН и сост.  смеси (мг/ц)
    Bit(21, "21071E08B8_1"),  // Флаг Управление 1 запорным клапаном
    Bit(22, "21071F08B8_1"),  // Флаг Управление 2 запорным клапаном
    Bit(23, "21072008B8_1"),  // Флаг Управление 3 запорным клапаном
    Value(24, "21072100N5_1", Formula::PidU8Scale14, 1),  // Управление клапаном редуктора (%)
    Value(25, "21072200N5_1", Formula::PidU8Scale14, 1),  // Состав смеси газ/бензин (%)
    Bit(26, "21072308B8_1"),  // Флаг Сигнал с заправочного концевика
    Value(27, "21072400_U_1", Formula::PidU16Scale55, 1),  // Аддит. корр. утечек по адапт. л-регулятора для газа
    Value(28, "21072600_U_1", Formula::PidU16Scale55, 1),  // Цил.1: дисбаланс при работе на газе
    Value(29, "21072800_U_1", Formula::PidU16Scale55, 1),  // Цил.3: дисбаланс при работе на газе
    Value(30, "21072A00_U_1", Formula::PidU16Scale55, 1),  // Цил.4: дисбаланс при работе на газе
    Value(31, "21072C00_U_1", Formula::PidU16Scale55, 1),  // Цил.2: дисбаланс при работе на газе
};

// Group 2101 of m12z405, answer "61 07".
constexpr FieldSpec k2101M12z405[] = {
    Value(2, "21010000M9_1", Formula::PidU16Scale25, 1),  // Обороты двигателя (об/мин)
    Value(3, "21010200M7_1", Formula::PidS16Scale07, 1),  // Темп. охлажд. жидкости (°C)
    Value(4, "21010400M7_1", Formula::PidS16Scale07, 1),  // Темп. воздуха во вп. коллекторе (°C)
    Value(5, "21010600V8_1", Formula::PidU16Scale36, 1),  // Полож. дросс. заслонки (%)
    Value(6, "21010800M0_1", Formula::PidU16Scale20, 1),  // Заданный состав смеси
    Value(7, "21010A00M1_1", Formula::PidU16Scale21, 1),  // Цикл. наполн. для расч. цикл. подачи топлива (мг/цикл)
    Value(8, "21010C00M1_1", Formula::PidU16Scale21, 1),  // Цикл. наполн. по ДПДЗ и расходу через РДВ (мг/цикл)
    Value(9, "21010E00V8_1", Formula::PidU16Scale36, 1),  // Цикл. подача, реализуемая форсункой (мг/цикл)
    Value(10, "21011000N2_1", Formula::PidU16Scale29, 1),  // Время откр. сост. топл. форсунки (мс)
    Value(11, "21011200M2_1", Formula::PidU16Scale22, 1),  // Расход топлива (л/час)
    Value(12, "21011400M1_1", Formula::PidU16Scale21, 1),  // Массовый расход воздуха (кг/час)
    Value(13, "21011600_U_1", Formula::PidU16Scale55, 1),  // Фактор высотной коррекции
    Value(14, "21011800V8_1", Formula::PidU16Scale36, 1),  // Полож. моментного мотора РДВ (%)
    Value(15, "21011A00V8_1", Formula::PidU16Scale36, 1),  // Скважн. сигн. упр. клап. продувки адсорбера
    Bit(16, "21011C08B8_1"),  // Флаг Реле вент. охл. 1
    Bit(17, "21011D08B8_1"),  // Флаг Реле бензонасоса
    Bit(18, "21011E08B8_1"),  // Флаг Главное реле ЭСУД
    Bit(19, "21011F08B8_1"),  // Флаг Лампа индик. неисправн.
    Bit(20, "21012008B8_1"),  // Флаг Реле кондиционера
    Value(21, "21012100M1_1", Formula::PidU16Scale21, 1),  // Упр. мощн. нагрев. ДК 1 (Вт)
    Value(22, "21012300M9_1", Formula::PidU16Scale25, 1),  // Желаемые обороты ХХ (об/мин)
    Value(23, "21012500_V_1", Formula::PidS16Scale13, 1),  // Адапт. утечка возд. через дроссель (кг/час)
    Value(24, "21012700FO_1", Formula::PidInt06, 1),  // Скорость автомобиля (км/ч)
    Bit(25, "21012908B8_1"),  // Флаг лямбда-рег. по ДК 1
    Value(26, "21012A00M0_1", Formula::PidU16Scale20, 1),  // Коэф. корр. сост. смеси при л-рег. по ДК 1
    Value(27, "21012C00_U_1", Formula::PidU16Scale55, 1),  // Аддит. корр. утечек мимо расходометра при л-регулировании
    Value(28, "21012E00M3_1", Formula::PidS16Scale05, 1),  // Корр. произв. форс. по адапт. л-регулятора
    Value(29, "21013000M3_1", Formula::PidS16Scale05, 1),  // Коэф. корр. цикл. наполн. при прод. адсорбера
    FlagValue(30, "21013200_b_2", Formula::PidFlag01),  // Флаг Режим ДВС "Стоп"
    FlagValue(31, "21013200_c_2", Formula::PidFlag02),  // Флаг Режим ДВС "Пуск/Прогрев"
    FlagValue(32, "21013200_d_2", Formula::PidFlag03),  // Флаг Режим ДВС "Холостой ход"
    FlagValue(33, "21013200_e_2", Formula::PidFlag04),  // Флаг Режим ДВС "Частичная нагрузка"
    FlagValue(34, "21013200_f_2", Formula::PidFlag05),  // Флаг Режим ДВС "Повышение мощности"
    Value(35, "21013300M4_1", Formula::PidS16Scale06, 1),  // Базовый УОЗ (°ПКВ)
    Value(36, "21013500M4_1", Formula::PidS16Scale06, 1),  // Корр. УОЗ при регулир. ХХ (°ПКВ)
    Bit(37, "21013708B8_1"),  // Флаг Обнаружена детонация
    Bit(38, "21013808B8_1"),  // Флаг ездового цикла EOBD
    Bit(39, "21013908B8_1"),  // Флаг цикла прогрева ДВС EOBD
    Value(40, "21013A00F5_1", Formula::PidInt04, 1),  // Контрольная сумма ПЗУ #1 (hex)
    Value(41, "21013C00F5_1", Formula::PidInt04, 1),  // Контрольная сумма ПЗУ #2 (hex)
    Value(42, "21013E00FI_1", Formula::PidInt05, 1),  // Кол-во сохр. устойчивых неисправностей
    Bit(43, "21013F08B8_1"),  // Флаг Запрос кондиционера
    Bit(44, "21013F0AB8_1"),  // Флаг 1 датчика педали тормоза
    Bit(45, "21013F0BB8_1"),  // Флаг 2 датчика педали тормоза
    Bit(46, "21013F0CB8_1"),  // Флаг наж. педали сцепления
    Bit(47, "21014008B8_1"),  // Флаг лямбда-рег. по ДК 2
    Value(48, "21014100M0_1", Formula::PidU16Scale20, 1),  // Коэф. корр. сост. смеси при л-рег. по ДК 2
    Value(49, "21014300M5_1", Formula::PidU16Scale23, 1),  // Коэф. превыш. баз. периода ДК
    Value(50, "21014500M5_1", Formula::PidU16Scale23, 1),  // Коэф. превыш. баз. врем. перекл. ДК
    Value(51, "21014700F3_1", Formula::PidInt03, 1),  // Фильтр. период л-регулятора (мс)
    Value(52, "21014900_U_1", Formula::PidU16Scale55, 1),  // Фактор старения нейтрализатора
    Value(53, "21014B00M8_1", Formula::PidU16Scale24, 1),  // Уставка инд. момента эл/привода дросселя (Нм)
    Value(54, "21014D00M8_1", Formula::PidU16Scale24, 1),  // Мин. инд. момент эл/привода дросселя (Нм)
    Value(55, "21014F00M8_1", Formula::PidU16Scale24, 1),  // Инд. момент эл/привода дросселя (Нм)
    Value(56, "21015100M1_1", Formula::PidU16Scale21, 1),  // Момент потерь двигателя (мг/ц)
    Value(57, "21015300M1_1", Formula::PidU16Scale21, 1),  // Уставка цикл. наполн. эл/привода дросселя (мг/ц)
    Bit(58, "21015508B8_1"),  // Флаг начальной адапт. дросселя
    Bit(59, "21015608B8_1"),  // Флаг Ограничение оборотов
    Bit(60, "21015609B8_1"),  // Флаг Ограничение по режиму ХХ
    Bit(61, "2101560AB8_1"),  // Флаг Выкл. эл/привода дросселя
    Bit(62, "2101560BB8_1"),  // Флаг Запрещение работы двигателя
    Bit(63, "2101560CB8_1"),  // Флаг Сброс контроллера
    Value(64, "21015700F5_1", Formula::PidInt04, 1),  // Код 1 ошибки мониторинга осн. процессора (hex)
    Value(65, "21015900F5_1", Formula::PidInt04, 1),  // Код 2 ошибки мониторинга осн. процессора (hex)
};

// Group 2101 of m12_409, answer "61 07".
constexpr FieldSpec k2101M12_409[] = {
    Value(2, "21010000M9_1", Formula::PidU16Scale25, 1),  // Обороты двигателя (об/мин)
    Value(3, "21010200M7_1", Formula::PidS16Scale07, 1),  // Темп. охлажд. жидкости (°C)
    Value(4, "21010400M7_1", Formula::PidS16Scale07, 1),  // Темп. воздуха во вп. коллекторе (°C)
    Value(5, "21010600V8_1", Formula::PidU16Scale36, 1),  // Полож. дросс. заслонки (%)
    Value(6, "21010800M0_1", Formula::PidU16Scale20, 1),  // Заданный состав смеси
    Value(7, "21010A00M1_1", Formula::PidU16Scale21, 1),  // Цикл. наполн. для расч. цикл. подачи топлива (мг/цикл)
    Value(8, "21010C00M1_1", Formula::PidU16Scale21, 1),  // Цикл. наполн. по ДПДЗ и расходу через РДВ (мг/цикл)
    Value(9, "21010E00V8_1", Formula::PidU16Scale36, 1),  // Цикл. подача, реализуемая форсункой (мг/цикл)
    Value(10, "21011000N2_1", Formula::PidU16Scale29, 1),  // Время откр. сост. топл. форсунки (мс)
    Value(11, "21011200M2_1", Formula::PidU16Scale22, 1),  // Расход топлива (л/час)
    Value(12, "21011400M1_1", Formula::PidU16Scale21, 1),  // Массовый расход воздуха (кг/час)
    Value(13, "21011600_U_1", Formula::PidU16Scale55, 1),  // Фактор высотной коррекции
    Value(14, "21011800V8_1", Formula::PidU16Scale36, 1),  // Полож. моментного мотора РДВ (%)
    Value(15, "21011A00V8_1", Formula::PidU16Scale36, 1),  // Скважн. сигн. упр. клап. продувки адсорбера
    Bit(16, "21011C08B8_1"),  // Флаг Реле бензонасоса
    Bit(17, "21011D08B8_1"),  // Флаг Главное реле ЭСУД
    Bit(18, "21011E08B8_1"),  // Флаг Лампа индик. неисправн.
    Value(19, "21011F00M1_1", Formula::PidU16Scale21, 1),  // Упр. мощн. нагрев. ДК 1 (Вт)
    Value(20, "21012100M9_1", Formula::PidU16Scale25, 1),  // Желаемые обороты ХХ (об/мин)
    Value(21, "21012300_V_1", Formula::PidS16Scale13, 1),  // Адапт. утечка возд. через дроссель (кг/час)
    Value(22, "21012500FO_1", Formula::PidInt06, 1),  // Скорость автомобиля (км/ч)
    Bit(23, "21012708B8_1"),  // Флаг лямбда-рег. по ДК 1
    Value(24, "21012800M0_1", Formula::PidU16Scale20, 1),  // Коэф. корр. сост. смеси при л-рег. по ДК 1
    Value(25, "21012A00_U_1", Formula::PidU16Scale55, 1),  // Аддит. корр. утечек мимо расходометра при л-регулировании
    Value(26, "21012C00M3_1", Formula::PidS16Scale05, 1),  // Корр. произв. форс. по адапт. л-регулятора
    Value(27, "21012E00M3_1", Formula::PidS16Scale05, 1),  // Коэф. корр. цикл. наполн. при прод. адсорбера
    FlagValue(28, "21013000_b_2", Formula::PidFlag01),  // Флаг Режим ДВС "Стоп"
    FlagValue(29, "21013000_c_2", Formula::PidFlag02),  // Флаг Режим ДВС "Пуск/Прогрев"
    FlagValue(30, "21013000_d_2", Formula::PidFlag03),  // Флаг Режим ДВС "Холостой ход"
    FlagValue(31, "21013000_e_2", Formula::PidFlag04),  // Флаг Режим ДВС "Частичная нагрузка"
    FlagValue(32, "21013000_f_2", Formula::PidFlag05),  // Флаг Режим ДВС "Повышение мощности"
    Value(33, "21013100M4_1", Formula::PidS16Scale06, 1),  // Базовый УОЗ (°ПКВ)
    Value(34, "21013300M4_1", Formula::PidS16Scale06, 1),  // Корр. УОЗ при регулир. ХХ (°ПКВ)
    Bit(35, "21013508B8_1"),  // Флаг Обнаружена детонация
    Bit(36, "21013608B8_1"),  // Флаг ездового цикла EOBD
    Bit(37, "21013708B8_1"),  // Флаг цикла прогрева ДВС EOBD
    Value(38, "21013800F5_1", Formula::PidInt04, 1),  // Контрольная сумма ПЗУ #1 (hex)
    Value(39, "21013A00F5_1", Formula::PidInt04, 1),  // Контрольная сумма ПЗУ #2 (hex)
    Value(40, "21013C00FI_1", Formula::PidInt05, 1),  // Кол-во сохр. устойчивых неисправностей
    Bit(41, "21013D08B8_1"),  // Флаг лямбда-рег. по ДК 2
    Value(42, "21013E00M0_1", Formula::PidU16Scale20, 1),  // Коэф. корр. сост. смеси при л-рег. по ДК 2
    Value(43, "21014000M5_1", Formula::PidU16Scale23, 1),  // Коэф. превыш. баз. периода ДК
    Value(44, "21014200M5_1", Formula::PidU16Scale23, 1),  // Коэф. превыш. баз. врем. перекл. ДК
    Value(45, "21014400F3_1", Formula::PidInt03, 1),  // Фильтр. период л-регулятора (мс)
    Value(46, "21014600_j_2", Formula::PidInt16, 1),  // Время диагн. нейтрализатора (мс)
    Value(47, "21014800_U_1", Formula::PidU16Scale55, 1),  // Фактор старения нейтрализатора
};

// Group 2101 of mik123: answer "61 f0" after a main-parameter definition request
// (or before any); every value with its first byte most significant.
constexpr FieldSpec k2101Mik123[] = {
    Value(2, "21010000FO_1", Formula::PidInt06),  // Обороты двигателя (об/мин)
    Value(3, "21010200X4_1", Formula::PidInt14),  // Производная оборотов двигателя (об/мин/с)
    Value(4, "21010400V5_1", Formula::PidU16Scale33),  // Положение дросс. заслонки (%)
    Value(5, "21010600MA_1", Formula::PidS16Scale08),  // Производная полож. дросс. заслонки (%/с)
    Value(6, "21010800MD_1", Formula::PidS16Scale09),  // Длит. имп. впрыска (мс)
    Value(7, "21010A00X4_1", Formula::PidInt14),  // Суммарная топливоподача
    Value(8, "21010C00MF_1", Formula::PidU16Scale27),  // Коэф. коррекц. врем. впрыска по ОС ДК
    Value(9, "21010E00MF_1", Formula::PidU16Scale27),  // Ср. коэф. коррекц. врем. впрыска по ОС ДК
    Value(10, "21011000FO_1", Formula::PidInt06),  // Баз. топливоподача ХХ
    Value(11, "21011200FO_1", Formula::PidInt06),  // Баз. топливоподача поверхности
    Value(12, "21011400MP_1", Formula::PidU16Scale28),  // Абсолютное давл. воздуха (кПа)
    Value(13, "21011600MP_1", Formula::PidU16Scale28),  // Атмосферное давление (кПа)
    Value(14, "21011800CV_1", Formula::PidU8Scale10),  // Напряжение бортсети (В)
    Value(15, "21011900V5_1", Formula::PidU16Scale33),  // Массовый расход воздуха (кг/час)
    Value(16, "21011B00FT_1", Formula::PidInt08),  // Темп. охлажд. жидкости (°С)
    Value(17, "21011C00FT_1", Formula::PidInt08),  // Темп. воздуха во вп. коллекторе (°С)
    Value(18, "21011D00MA_1", Formula::PidS16Scale08),  // Базовый УОЗ (°ПКВ)
    Value(19, "21011F00CV_1", Formula::PidU8Scale10),  // Время накопл. имп. заж. (мс)
    Value(20, "21012000FO_1", Formula::PidInt06),  // Желаемые обороты ХХ (об/мин)
    Value(21, "21012200FO_1", Formula::PidInt06),  // Заданное полож. регул. ХХ (шаг)
    Value(22, "21012400FO_1", Formula::PidInt06),  // Текущее полож. регул. ХХ (шаг)
    Value(23, "21012600FI_1", Formula::PidInt05),  // Скорость автомобиля (км/ч)
    Value(24, "21012700FI_1", Formula::PidInt05),  // Адаптация пол. регулятора ХХ (шаг)
    Value(25, "21012800MP_1", Formula::PidU16Scale28),  // Заданное давление воздуха (кПа)
    Value(26, "21012A00FO_1", Formula::PidInt06),  // Мгнов. эффект. нейтрализ. ОГ (%)
    Value(27, "21012C00M5_1", Formula::PidU16Scale23),  // Напряжение ДК 1 (В)
    Value(28, "21012E00M5_1", Formula::PidU16Scale23),  // Напряжение ДК 2 (В)
    Value(29, "21013000V5_1", Formula::PidU16Scale33),  // ДК 1: Средн. част. перекл. сигн. (Гц)
    Value(30, "21013200V5_1", Formula::PidU16Scale33),  // ДК 2: Средн. част. перекл. сигн. (Гц)
    Value(31, "21013400FO_1", Formula::PidInt06),  // Уровень сигн. детонации (ед.)
    Value(32, "21013600FO_1", Formula::PidInt06),  // Средн. уровень сигн. детонации (ед.)
    Value(33, "21013800N3_1", Formula::PidU16Scale30),  // Чувствит. канала детонации
    Value(34, "21013A00_a_2", Formula::PidU16Scale56),  // Корр. УОЗ по детонации (°ПКВ)
    Value(35, "21013C00MD_1", Formula::PidS16Scale09),  // Сигнал датчика неров. дороги (g)
    Value(36, "21013E00M5_1", Formula::PidU16Scale23),  // ДК 1: Фильтров. напряжение (В)
    Value(37, "21014000M5_1", Formula::PidU16Scale23),  // ДК 2: Фильтров. напряжение (В)
    Bit(38, "21014208B8_1"),  // Флаг обог. при ускорении
    Bit(39, "21014209B8_1"),  // Флаг холостого хода
    Bit(40, "2101420AB8_1"),  // Флаг обог. по мощности
    Bit(41, "2101420BB8_1"),  // Флаг блок. подачи топлива
    Bit(42, "2101420CB8_1"),  // Флаг работы двигателя
    Bit(43, "2101420FB8_1"),  // Флаг реж. приоткрывателя
    Bit(44, "2101430AB8_1"),  // Флаг нал. неисправностей
    Bit(45, "2101430BB8_1"),  // Флаг Обнаружена детонация
    Bit(46, "2101430EB8_1"),  // Флаг реж. прогр. двигателя
    Bit(47, "2101450CB8_1"),  // Флаг перекл. таблицы №2
    Bit(48, "2101450DB8_1"),  // Флаг Состояние ДК
    Bit(49, "2101450EB8_1"),  // Флаг отсутствия акт. ДК
    Bit(50, "21014808B8_1"),  // Флаг датчика открытой двери
    Bit(51, "21014809B8_1"),  // Флаг Запрос кондиционера
    Bit(52, "2101480AB8_1"),  // Флаг датчика скорости
    Bit(53, "2101480BB8_1"),  // Флаг датчика фазы
    Bit(54, "2101480CB8_1"),  // Флаг датчика педали тормоза
    Bit(55, "2101480DB8_1"),  // Флаг наж. педали сцепления
    Bit(56, "2101480EB8_1"),  // Флаг состояния входа STPL
    Bit(57, "2101480FB8_1"),  // Флаг состояния входа SYN
    Value(58, "21014A00N3_1", Formula::PidU16Scale30),  // Расчетное передат. отношение
    Value(59, "21014C00FI_1", Formula::PidInt05),  // Расчетный номер передачи
    Value(60, "21014D00X4_1", Formula::PidInt14),  // Добавочная топливоподача
    Value(61, "21014F00N3_1", Formula::PidU16Scale30),  // Часовой расход топлива (л/час)
    Value(62, "21015100V5_1", Formula::PidU16Scale33),  // Путевой расход топлива (л/100км)
    Value(63, "21015300V5_1", Formula::PidU16Scale33),  // Пол. клап. продувки адсорбера (%)
    Value(64, "21015500MA_1", Formula::PidS16Scale08),  // Полож. раб. фронта ДФ (°ПКВ)
    Value(65, "21015700CV_1", Formula::PidU8Scale10),  // Цил.1: Отскок УОЗ при детонации (°ПКВ)
    Value(66, "21015800CV_1", Formula::PidU8Scale10),  // Цил.2: Отскок УОЗ при детонации (°ПКВ)
    Value(67, "21015900CV_1", Formula::PidU8Scale10),  // Цил.3: Отскок УОЗ при детонации (°ПКВ)
    Value(68, "21015A00CV_1", Formula::PidU8Scale10),  // Цил.4: Отскок УОЗ при детонации (°ПКВ)
    Value(69, "21015B00V5_1", Formula::PidU16Scale33),  // Фаза вкл. форсунок 1-го ряда (°ПКВ)
    Value(70, "21015D00F8_1", Formula::PidU16Scale17),  // Сумм. расход топл. с начала поездки (л)
    Value(71, "21017D00M5_1", Formula::PidU16Scale23),  // Напряж. датч. уровня топл. в баке (В)
    Value(72, "21017F00M5_1", Formula::PidU16Scale23),  // Напряж. 1 дор. датчика педали газа (В)
    Value(73, "21018100M5_1", Formula::PidU16Scale23),  // Напряж. 2 дор. датчика педали газа (В)
    Value(74, "21018300M5_1", Formula::PidU16Scale23),  // Напряж. 1 дор. датчика дросселя (В)
    Value(75, "21018500M5_1", Formula::PidU16Scale23),  // Напряжение 2 дор. датчика дросселя (В)
    Value(76, "21018700M5_1", Formula::PidU16Scale23),  // Напряж. датчика давл. хладагента (В)
    Value(77, "21018900V5_1", Formula::PidU16Scale33),  // Полож. педали газа (%)
    Value(78, "21018B00M5_1", Formula::PidU16Scale23),  // Заданное пол. привода дросселя (%)
    Value(79, "21018D00F8_1", Formula::PidU16Scale17),  // Сигн. упр. приводом дросселя (В)
    Value(80, "21018F00MA_1", Formula::PidS16Scale08),  // Датчик педали ускорения (%)
    Value(81, "21019100CV_1", Formula::PidU8Scale10),  // Сохранение коррекции УОЗ (°ПКВ)
};

// Group 2102 of mik123: answer "61 f0" after an hour-meter definition request. The hour
// meters keep their whole seconds as value texts; the views show them as h:mm:ss.
constexpr FieldSpec k2102Mik123[] = {
    Value(2, "21020000W4_1", Formula::PidInt13, 1),  // Общее время работы (ч:м:с)
    Value(3, "21020400_Z_1", Formula::PidU32Scale03, 1),  // Пробег (км)
    Value(4, "21020800W4_1", Formula::PidInt13, 1),  // Время превышения max оборотов (ч:м:с)
    Value(5, "21020C00W4_1", Formula::PidInt13, 1),  // Время перегрева (ч:м:с)
    Value(6, "21021000W4_1", Formula::PidInt13, 1),  // Время детонации (ч:м:с)
    Value(7, "21021400W4_1", Formula::PidInt13, 1),  // Обороты до 1000 (ч:м:с)
    Value(8, "21021800W4_1", Formula::PidInt13, 1),  // Обороты 1000-2000 (ч:м:с)
    Value(9, "21021C00W4_1", Formula::PidInt13, 1),  // Обороты 2000-3000 (ч:м:с)
    Value(10, "21022000W4_1", Formula::PidInt13, 1),  // Обороты 3000-4000 (ч:м:с)
    Value(11, "21022400W4_1", Formula::PidInt13, 1),  // Обороты 4000-5000 (ч:м:с)
    Value(12, "21022800W4_1", Formula::PidInt13, 1),  // Обороты 5000-6000 (ч:м:с)
    Value(13, "21022C00W4_1", Formula::PidInt13, 1),  // Обороты 6000-7000 (ч:м:с)
    Value(14, "21023000W4_1", Formula::PidInt13, 1),  // Обороты более 7000 (ч:м:с)
    Value(15, "21023400W4_1", Formula::PidInt13, 1),  // Режим Спорт (ч:м:с)
    Value(16, "21023800W4_1", Formula::PidInt13, 1),  // Пропуски воспламенения (ч:м:с)
};

// Group 2103 of mik123, answer "61 f1", in either request mode.
constexpr FieldSpec k2103Mik123[] = {
    Value(2, "21030000M5_1", Formula::PidU16Scale23),  // АЦП Датчик детонации (В)
    Value(3, "21030200M5_1", Formula::PidU16Scale23),  // АЦП Бортовое напряжение (В)
    Value(4, "21030400M5_1", Formula::PidU16Scale23),  // АЦП Датчик неровной дороги (В)
    Value(5, "21030600M5_1", Formula::PidU16Scale23),  // АЦП Датчик темп. возд. во вп. коллекторе (В)
    Value(6, "21030800M5_1", Formula::PidU16Scale23),  // АЦП Датчик темп. охл. жидкости (В)
    Value(7, "21030A00M5_1", Formula::PidU16Scale23),  // АЦП Напряжение ДК 1 (В)
    Value(8, "21030C00M5_1", Formula::PidU16Scale23),  // АЦП Напряжение ДК 2 (В)
    Value(9, "21030E00M5_1", Formula::PidU16Scale23),  // АЦП Датчик абс. давления (В)
    Value(10, "21031000M5_1", Formula::PidU16Scale23),  // АЦП Напряж. 1 дор. датчика дросселя (В)
    Value(11, "21031200M5_1", Formula::PidU16Scale23),  // АЦП Напряж. 2 дор. датчика дросселя (В)
    Value(12, "21031400M5_1", Formula::PidU16Scale23),  // АЦП Напряж. 1 канала диагн. зажигания (В)
    Value(13, "21031600M5_1", Formula::PidU16Scale23),  // АЦП Напряж. 2 канала диагн. зажигания (В)
    Value(14, "21031800M5_1", Formula::PidU16Scale23),  // АЦП Напряж. 3 канала диагн. зажигания (В)
    Value(15, "21031A00M5_1", Formula::PidU16Scale23),  // АЦП Напряж. 4 канала диагн. зажигания (В)
    Value(16, "21031C00M5_1", Formula::PidU16Scale23),  // АЦП Датчик масс. расх. воздуха (В)
    Value(17, "21031E00CV_1", Formula::PidU8Scale10),  // АЦП Сохранение коррекции УОЗ (°ПКВ)
};

// Every header of these units is accepted at positions 1 to 29 of the line head in
// lines of at least 40 characters.
constexpr std::uint8_t kMaxPos = 29;
constexpr std::uint8_t kMinLength = 40;

constexpr HeaderRule kHeadersM11e2[] = {
    Header(G2101, "61 01", kMaxPos, kMinLength), Header(G2102, "61 04", kMaxPos, kMinLength),
    Header(G2103, "61 03", kMaxPos, kMinLength), Header(G2107, "61 08", kMaxPos, kMinLength),
};
constexpr HeaderRule kHeadersM11e3[] = {
    Header(G2101, "61 07", kMaxPos, kMinLength), Header(G2102, "61 04", kMaxPos, kMinLength),
    Header(G2103, "61 03", kMaxPos, kMinLength), Header(G2107, "61 08", kMaxPos, kMinLength),
};
constexpr HeaderRule kHeadersM12[] = {
    Header(G2101, "61 07", kMaxPos, kMinLength), Header(G2102, "61 04", kMaxPos, kMinLength),
    Header(G2103, "61 03", kMaxPos, kMinLength), Header(G2107, "61 09", kMaxPos, kMinLength),
};

constexpr HeaderRule InMode(HeaderRule rule, std::int8_t mode) {
  rule.mode = mode;
  return rule;
}
constexpr HeaderRule kHeadersMik123[] = {
    InMode(Header(G2101, "61 f0", kMaxPos, kMinLength), kMik123MainParameters),
    InMode(Header(G2102, "61 f0", kMaxPos, kMinLength), kMik123HourMeters),
    Header(G2103, "61 f1", kMaxPos, kMinLength),
    Header(G2107, "61 08", kMaxPos, kMinLength),
};
// Definition requests of local identifier F0, sought at positions 1 to 12 of the head of
// a request line of at least 40 characters; the main-parameter request is tried first.
constexpr RequestModeRule kModesMik123[] = {
    {"80 10 f1 ff 2c f0", 12, 40, kMik123MainParameters},
    {"80 10 f1 3f 2c f0", 12, 40, kMik123HourMeters},
};

constexpr std::string_view kIgnition = "Парам. воспламенения";
constexpr std::string_view kExtra = "Доп. парам.";
constexpr std::string_view kGas = "Газовое оборудование";

}  // namespace

extern const DecoderProfile kGazM11e2{
    .name = "DecodeLogGaz5",
    .group2102TabCaption = kIgnition,
    .group2107TabCaption = kExtra,
    .groups = {{{42, k2101Gaz11}, {38, k2102Misfire},
                {10, std::span<const FieldSpec>(k2103Gaz409).first(8)}, {2, {}}}},
    .headers = kHeadersM11e2,
};

extern const DecoderProfile kGazM11e3mt{
    .name = "DecodeLogGaz6",
    .group2102TabCaption = kIgnition,
    .group2107TabCaption = kExtra,
    .groups = {{{42, k2101M11e3mt}, {38, k2102Misfire}, {12, k2103M11e3mt}, {12, k2107M11e3mt}}},
    .headers = kHeadersM11e3,
};

extern const DecoderProfile kGazM11e3{
    .name = "DecodeLogGaz7",
    .group2102TabCaption = kIgnition,
    .group2107TabCaption = kExtra,
    .groups = {{{42, k2101Gaz11}, {38, k2102Misfire}, {20, k2103M11e3}, {27, k2107M11e3}}},
    .headers = kHeadersM11e3,
};

extern const DecoderProfile kGazM12z405{
    .name = "DecodeLogGaz8",
    .group2102TabCaption = kIgnition,
    .group2107TabCaption = kGas,
    .groups = {{{66, k2101M12z405}, {38, k2102Misfire}, {20, k2103M12z405}, {32, k2107Gas}}},
    .headers = kHeadersM12,
};

extern const DecoderProfile kGazM12_409{
    .name = "DecodeLogGaz9",
    .group2102TabCaption = kIgnition,
    .group2107TabCaption = kGas,
    .groups = {{{48, k2101M12_409}, {38, k2102Misfire}, {12, k2103Gaz409}, {32, k2107Gas}}},
    .headers = kHeadersM12,
};

extern const DecoderProfile kGazMik123{
    .name = "DecodeLogGaz10",
    .group2102TabCaption = "Моточасы",
    .group2107TabCaption = kExtra,
    .groups = {{{82, k2101Mik123}, {17, k2102Mik123}, {18, k2103Mik123}, {2, {}}}},
    .headers = kHeadersMik123,
    .requestModes = kModesMik123,
    .initialMode = kMik123MainParameters,
};

}  // namespace korvanta::decoders::gaz
