import QtQuick
import Pelmora

// The emergency-return tab: three ways into the training, of which the simulated training on this
// computer and the practical training on the real drone are open.
Item {
    id: view
    required property Stores stores

    width: parent ? parent.width : 320
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        spacing: 24

        ReturnModeCard {
            objectName: "simulationCard"
            width: column.width
            title: "① 模拟训练"
            description: "通过电脑仿真方式模拟出无人机，方便在室内模拟训练（一人一电脑独立练习），熟悉后方可进行室外实操训练。"
            buttonText: "进入模拟"
            onEntered: view.stores.router.navigateByName("SimulatedFlightView")
        }
        ReturnModeCard {
            objectName: "practiceCard"
            width: column.width
            title: "② 实操训练"
            description: "到户外使用真机训练，多人一机排队训练，记录训练数据。"
            buttonText: "进入实操"
            onEntered: view.stores.router.navigateByName("GcsEmergencyReturnTrain")
        }
        ReturnModeCard {
            objectName: "examCard"
            width: column.width
            title: "③ 现场考试"
            description: "考试时使用，无需登录，不排队，不记录。"
            buttonText: "进入考试"
            buttonEnabled: false
        }
    }
}
