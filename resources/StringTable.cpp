#include <algorithm>

#include "resources/Strings.h"

namespace kalvano {
namespace {

// Sorted by id; the static_assert below keeps it so.
constexpr StringEntry kStrings[] = {
    // Application title and the engine's running mark in the About box.
    {128, u"Kalvano"},
    {129, u" (работает)"},
    // Information line, results, game end and the board view's questions.
    {267, u"Коми=%i%s"},
    {268, u"Счёт"},
    {270, u"Б"},
    {271, u"Ч"},
    {272, u"  Пометьте мертвые группы"},
    {273, u"Ход КПК: Пас"},
    {274, u"Ход КПК: %C%i"},
    {275, u"Пас"},
    {276, u"Черные"},
    {278, u"%s выиграли %i%s"},
    {279, u"Белые"},
    {280, u" выиграли по времени."},
    {281, u"Конец игры."},
    {282, u"Подсчет результата.\n\nКликните на группе для изменения\nеё статуса жизни/смерти."},
    {283, u"Новая"},
    {284, u"Данные изменились.\nСохранить?"},
    {285, u"Открыть"},
    {286, u"SGF файлы (*.sgf)\n*.sgf\nВсе файлы (*.*)\n*.*\n\n"},
    {287, u"Открытие SGF"},
    {288, u"Невозможно открыть или разобрать файл"},
    {289, u"SGF файлы (*.sgf)\n*.sgf\n\n\n"},
    {290, u"Сохранение SGF"},
    {291, u"Невозможно сохранить файл"},
    {292, u"Удаление"},
    {293, u"Удалить последний ход\nи результат игры?"},
    {294, u"Удалить все последующие ходы,\nварианты и результат игры?"},
    {295, u"Удалить все последующие ходы\nи варианты?"},
    {296, u"Результат игры."},
    // A drawn game: the message after counting.
    {297, u"Ничья."},
    // About box and game information tabs.
    {299, u"вер. "},
    {300,
     u"Kalvano использует протокол GTP\r\nи потдерживает следующие "
     u"модули:\r\nGNU_Go_CE.exe\r\n\r\nДоступные модули:\r\n"},
    {301, u"Главная"},
    {302, u"Дата/Время"},
    {303, u"Остальное"},
    // Engine transport errors (caption 411).
    {304, u"Передача данных на сервер не удалась. Ошибка: %d"},
    {305, u"Данные не получены. Error=%d"},
    {306, u"Обмен данными завершён."},
    // Key actions (the settings names "Key " + name) and key names.
    {308, u"Неизвестно"},
    {309, u"В начало"},
    {340, u"Назад 10"},
    {341, u"Назад"},
    {342, u"Вперед"},
    {343, u"Вперед 10"},
    {344, u"В конец"},
    {345, u"Вариант"},
    {346, u"Начало варианта"},
    {347, u"Удалить"},
    {348, u"Пас"},
    {349, u"Номер хода"},
    {350, u"Новая"},
    {351, u"Открыть"},
    {352, u"Сохранить"},
    {353, u"Режим игры"},
    {354, u"Режим расстановки"},
    {355, u"Координаты"},
    {356, u"Показать результат"},
    {357, u"Показать дерево"},
    {358, u"Комментарии"},
    {359, u"Нет"},
    {360, u"Влево"},
    {361, u"Вправо"},
    {362, u"Вверх"},
    {363, u"Вниз"},
    {364, u"Ввод"},
    {365, u"Кнопка 1"},
    {366, u"Кнопка 2"},
    {367, u"Кнопка 3"},
    {368, u"Кнопка 4"},
    {369, u"Кнопка 5"},
    // Exit and hand-over questions; the new-game dialog's lists.
    {370, u"Выход"},
    {371, u"Данные изменились.\nСохранить?"},
    {372, u"Открыть"},
    {373, u"Компьютер"},
    {374, u"Нет"},
    {375, u"Абсолют"},
    {376, u"Байоми"},
    {377, u"Канадское"},
    {378, u"Не играет"},
    {379, u"Белыми"},
    {380, u"Черными"},
    {381, u"Обоими"},
    {382, u"камней за"},
    {383, u"периодов"},
    // Options tabs and colour labels.
    {384, u"Вид"},
    {386, u"Кнопки"},
    {387, u"Модули"},
    {388, u"Цвета"},
    {389, u"Статусбар"},
    {390, u"Номер хода"},
    {391, u"Имя белого"},
    {392, u"Имя черного"},
    {393, u"Часы"},
    {394, u"Фон"},
    {395, u"Координаты"},
    {396, u"Доска"},
    {397, u"Сетка"},
    {398, u"Хоси"},
    {399, u"Последний ход"},
    {400, u"Вариант"},
    {401, u"Белые метки"},
    {402, u"Черные метки"},
    {403, u"Белые символы"},
    {404, u"Черные символы"},
    {405, u"Инфо"},
    {406, u"Комментарии"},
    {407, u"Фон дерева"},
    {408, u"Дерево"},
    // Engine start failure and the caption of every engine error.
    {409, u"Невозможно запустить gnugoce"},
    {411, u"Работа gnugoce"},
    // The question at start-up when a game was left unsaved by a crash.
    {412, u"Обнаружена несохранённая партия.\nВосстановить её?"},
    {413, u"Восстановление"},
    {414,
     u"В записи есть знаки, которых нет\nв кодировке Windows-1251: они станут \"?\".\nСохранить "
     u"файл в UTF-8?"},
    // The position under the board and in the status strip: move, turn,
    // prisoners, and the alternatives at the current move in three plural forms.
    {460, u"Ход %i"},
    {461, u"очередь Черных"},
    {462, u"очередь Белых"},
    {463, u"Пленные: у Черных %i, у Белых %i"},
    {464, u"у Ч %i, у Б %i"},
    {465, u"%i вариант"},
    {466, u"%i варианта"},
    {467, u"%i вариантов"},
    // Commands: the menu text, then after a line break the toolbar tooltip.
    {32786, u"В начало\nStart"},
    {32787, u"Назад на 10"},
    {32788, u"Назад\nBack"},
    {32789, u"Вперед\nForvard"},
    {32790, u"Вперед на 10"},
    {32791, u"В конец\nEnd"},
    {32792, u"Вариант\nVariant"},
    {32793, u"К началу варианта\nStart of variant"},
    {32794, u"К ходу номер..."},
    {32799, u"Игра против КПК"},
    {32800, u"Редактор позиции\nPosition"},
    {32801, u"\nScore"},
    {32802, u"Пас"},
    {32803, u"Удалить\nDelete"},
    {32805, u"Крест\nDagger"},
    {32806, u"Квадрат\nSquare"},
    {32807, u"Треугольник\nTriangle"},
    {32808, u"Буква\nCharacter"},
    {32809, u"Число\nNumber"},
    {32810, u"Черный камень+\nBlack+"},
    {32811, u"Белый камень+\nWhite+"},
    {32812, u"Круг\nCircle"},
    {32814, u"\nTree"},
    {32816, u"Буква прописная\nCharacter caps"},
    {32819, u"Выбрать игру"},
    {32824, u"Информация об игре..."},
    {32829, u"Текст SGF..."},
    {32831, u"Ход Черных"},
    {32832, u"Ход Белых"},
    {32836, u"Настройки..."},
    {32837, u"Открыть задачу"},
    {32838, u"Основной вариант"},
    {57600, u"Создать..."},
    {57601, u"Открыть"},
    {57603, u"Сохранить"},
    {57604, u"Сохранить как..."},
    {57643, u"Отменить"},
    {57644, u"Вернуть"},
    {57664, u"О программе..."},
    {57665, u"Выход"},
};

constexpr bool StrictlyIncreasing() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
static_assert(StrictlyIncreasing(), "string table ids must be sorted and unique");

}  // namespace

std::u16string_view LoadString(int id) {
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const StringEntry& e, int key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id) return {};
    return it->text;
}

std::span<const StringEntry> StringTable() {
    return kStrings;
}

}  // namespace kalvano
