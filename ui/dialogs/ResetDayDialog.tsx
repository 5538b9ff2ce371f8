import '../styles/dialogs.css';

interface ResetDayDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onConfirm: () => void;
}

// The backdrop and Escape are deliberately inert: emptying the day needs an explicit answer.
export function ResetDayDialog({ isOpen, onClose, onConfirm }: ResetDayDialogProps) {
  if (!isOpen) return null;

  const confirm = () => {
    onConfirm();
    onClose();
  };

  return (
    <div className="modal-overlay">
      <div className="modal-content">
        <div className="modal-header">
          <h2>Reset Day</h2>
          <button className="close-button" onClick={onClose}>
            {'\u00d7'}
          </button>
        </div>
        <div className="modal-body">
          <p>Are you sure you want to reset all meals for today?</p>
          <p>This will remove all food entries from all meals. The food database will not be affected.</p>
        </div>
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" onClick={confirm} style={{ backgroundColor: '#e74c3c', color: 'white' }}>
            Reset Day
          </button>
        </div>
      </div>
    </div>
  );
}
